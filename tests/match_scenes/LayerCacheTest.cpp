// The bottom of the picture kept as a layer: drawn again when what it shows changes,
// left alone while only things above it move, and every picture composed from it
// the same as one drawn whole without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MatchSession.h"
#include "support/CaseName.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SdlRenderer.h"
#include "platform/Sprite.h"
#include "platform/UiImage.h"

namespace {

using match_test::MatchSession;

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// Pixels whose colour channels differ by more than a rounding step (-1: sizes differ).
long long Differing(const Pixels& a, const Pixels& b) {
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size()) return -1;
    long long n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > 2) {
                ++n;
                break;
            }
    return n;
}

// `list` drawn whole by a renderer of its own that keeps no layer.
Pixels DrawnWhole(const tw::DrawList& list) {
    auto r = tw::SdlRenderer::CreateOffscreen(list.width, list.height);
    EXPECT_TRUE(r);
    if (!r) return {};
    r->SetLayers(false);
    r->DrawFrame(list);
    Pixels p;
    p.rgba = r->ReadPixels(&p.w, &p.h);
    return p;
}

constexpr int kSettle = 3;

class Layered {
public:
    // `followScreen` false: the target keeps the size it was made with, half the
    // screen's, as a browser canvas may for a while after a resize.
    explicit Layered(MatchSession& m, bool followScreen = true) : m_(m), e_(m.engine()), follow_(followScreen) {
        const int div = followScreen ? 1 : 2;
        renderer_ = tw::SdlRenderer::CreateOffscreen(e_.device.screenWidth / div, e_.device.screenHeight / div);
        renderer_->SetLayerSettleFrames(kSettle);
        // A small square over everything that moves every frame: what lies below it
        // settles into the layer, as a board does under a walking token.
        tw::GameObject* top = e_.activeScene()->Create("MoverCanvas");
        top->Add<tw::Canvas>()->sortOrder = 1000;
        mover_ = top->AddChild("Mover");
        mover_->size = {24, 24};
        mover_->localPosition = {300, 0, 0};
        mover_->Add<tw::UiImage>()->color = tw::Color::Hex(0xff00ff);
    }
    tw::SdlRenderer& r() { return *renderer_; }
    const tw::SdlRenderer::Stats& stats() const { return renderer_->stats(); }

    // One frame with the mover a step further.
    void Frame() {
        mover_->localPosition.x += 3;
        if (follow_) renderer_->ResizeOffscreen(e_.device.screenWidth, e_.device.screenHeight);
        e_.Draw(*renderer_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // The shown picture against a whole drawing, and the layer (when there is one)
    // against a whole drawing of the commands it says it holds.
    void ExpectSameAsWhole(const std::string& what, bool withLayer = true) {
        tw::DrawList list;
        e_.BuildDrawList(list);
        Pixels shown;
        shown.rgba = renderer_->ReadPixels(&shown.w, &shown.h);
        EXPECT_EQ(Differing(shown, DrawnWhole(list)), 0) << what << ": the composed picture differs from a whole one";

        if (!withLayer) {
            EXPECT_EQ(stats().layerCommands, 0u) << what;
            return;
        }
        ASSERT_GT(stats().layerCommands, 0u) << what;
        tw::DrawList bottom = list;
        bottom.commands.resize(stats().layerCommands);
        Pixels layer;
        layer.rgba = renderer_->ReadLayerPixels(&layer.w, &layer.h);
        EXPECT_EQ(Differing(layer, DrawnWhole(bottom)), 0) << what << ": the layer differs from the calls it holds";
    }

private:
    MatchSession& m_;
    tw::Engine& e_;
    std::unique_ptr<tw::SdlRenderer> renderer_;
    tw::GameObject* mover_ = nullptr;
    bool follow_ = true;
};

TEST(LayerCache, OnlyWhatMovesAboveIsDrawnAgain) {
    MatchSession m("ludo", 4, "local");
    m.Step(1.0);
    Layered l(m);
    l.Frames(2 + kSettle + 3);
    ASSERT_GT(l.stats().layerCommands, 0u);
    const long long layerFrames = l.stats().layerFrames;
    const size_t held = l.stats().layerCommands;

    for (int i = 0; i < 10; ++i) {
        l.Frame();
        EXPECT_EQ(l.stats().lastLayerShare, 0) << "frame " << i;
        EXPECT_GT(l.stats().lastRedrawnShare, 0) << "frame " << i;
        EXPECT_LT(l.stats().lastRedrawnShare, 0.01) << "frame " << i;
    }
    EXPECT_EQ(l.stats().layerFrames, layerFrames);
    EXPECT_EQ(l.stats().layerCommands, held);
    l.ExpectSameAsWhole("the mover alone");
}

// The layer is copied to and from the target's pixels as if they were the screen's:
// a target of another size is drawn without one (copies past its end, before).
TEST(LayerCache, ATargetOfAnotherSizeThanTheScreenKeepsNoLayer) {
    MatchSession m("ludo", 4, "local");
    m.Step(1.0);
    Layered l(m, /*followScreen=*/false);
    l.Frames(2 + kSettle + 6);
    EXPECT_EQ(l.stats().layerFrames, 0);
    EXPECT_EQ(l.stats().layerCommands, 0u);
    EXPECT_GT(l.stats().partialFrames, 0);
}

struct Change {
    const char* what;
    std::function<void(MatchSession&)> apply;
    bool newSize;
};

class LayerRedrawn : public ::testing::TestWithParam<Change> {};

TEST_P(LayerRedrawn, WhenWhatItShowsChanges) {
    const Change& change = GetParam();
    MatchSession m("ludo", 4, "local");
    m.Step(1.0);
    Layered l(m);
    l.Frames(2 + kSettle + 3);
    const long long layerFrames = l.stats().layerFrames;
    const size_t held = l.stats().layerCommands;
    ASSERT_GT(held, 0u);

    change.apply(m);
    l.Frame();
    // A new size starts afresh: the old layer is dropped with the old picture.
    l.ExpectSameAsWhole(std::string(change.what) + ", the frame of the change", !change.newSize);
    // Once settled the layer holds what changed.
    l.Frames(kSettle + 4);
    l.ExpectSameAsWhole(std::string(change.what) + ", settled");
    EXPECT_GT(l.stats().layerFrames, layerFrames) << change.what << ": the layer was not drawn again";
    EXPECT_GE(l.stats().layerCommands, held) << change.what;
    if (change.newSize) {
        int w = 0, h = 0;
        l.r().ReadLayerPixels(&w, &h);
        EXPECT_EQ(w, m.engine().device.screenWidth) << change.what;
        EXPECT_EQ(h, m.engine().device.screenHeight) << change.what;
    }
    // And rests again: the mover alone draws nothing into it.
    const long long settled = l.stats().layerFrames;
    l.Frames(3);
    EXPECT_EQ(l.stats().layerFrames, settled) << change.what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LayerRedrawn,
    ::testing::Values(
        Change{"panel opened",
               [](MatchSession& m) {
                   m.Tap("OnClickHome_Name_EditPanel");
                   m.Step(0.5);
               },
               false},
        Change{"token moved",
               [](MatchSession& m) {
                   const std::string name = m.M()["tokens"][0]["name"].get<std::string>();
                   m.Place({{name, 3}});
               },
               false},
        Change{"colour changed",
               [](MatchSession& m) {
                   tw::GameObject* dice = m.engine().Find("G_Dice");
                   ASSERT_TRUE(dice && dice->Get<tw::Sprite>());
                   dice->Get<tw::Sprite>()->color = tw::Color::Hex(0xff2020);
               },
               false},
        Change{"screen resized", [](MatchSession& m) { m.Send({{"cmd", "screen"}, {"width", 720}, {"height", 1280}}); },
               true}),
    [](const ::testing::TestParamInfo<Change>& info) { return tw::test::CaseName(info.param.what); });

}  // namespace
