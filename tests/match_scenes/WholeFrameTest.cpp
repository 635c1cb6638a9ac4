// A frame drawn whole leaves out what later opaque calls cover (the clear under the
// background, the background under the board): the picture must be the one every
// call drawn in turn gives, to the bit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MatchSession.h"
#include "platform/Renderer.h"
#include "platform/SdlRenderer.h"
#include "support/CaseName.h"

namespace {

using match_test::MatchSession;

struct Screen {
    const char* what;
    const char* board;
    int players;
    int width, height;
};

class WholeFrame : public ::testing::TestWithParam<Screen> {};

TEST_P(WholeFrame, LeavingOutCoveredPixelsChangesNoPixel) {
    const Screen& sc = GetParam();
    MatchSession m(sc.board, sc.players, "local");
    m.Send({{"cmd", "screen"}, {"width", sc.width}, {"height", sc.height}});
    m.Step(1.0);
    tw::Engine& e = m.engine();
    tw::DrawList list;
    tw::DrawListRecorder recorder(list);
    e.Draw(recorder);
    ASSERT_FALSE(list.commands.empty());

    // Both renderers have made their textures and stretched copies once.
    auto culled = tw::SdlRenderer::CreateOffscreen(list.width, list.height);
    auto plain = tw::SdlRenderer::CreateOffscreen(list.width, list.height);
    ASSERT_TRUE(culled && plain);
    culled->DrawFrame(list);
    culled->Invalidate();
    culled->DrawFrame(list);
    plain->Renderer::DrawFrame(list);
    plain->Renderer::DrawFrame(list);

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<uint8_t> a = culled->ReadPixels(&w1, &h1);
    const std::vector<uint8_t> b = plain->ReadPixels(&w2, &h2);
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    ASSERT_FALSE(a.empty());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0u) << sc.what;
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeFrame,
                         ::testing::Values(Screen{"ludo tall phone", "ludo", 4, 1080, 1920},
                                           Screen{"ludo small window", "ludo", 4, 540, 972},
                                           Screen{"isto7 tablet", "isto7", 4, 768, 1024},
                                           Screen{"isto5 wide", "isto5", 2, 1280, 800}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return tw::test::CaseName(info.param.what); });

}  // namespace
