// The square boards fill most of the screen width, their homes and dice stand in the
// corners around them, and nothing is drawn near a screen edge, on a small and a large
// phone screen, and on tablets and tall phones inside the frame the camera draws.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/PngFile.h"
#include "support/HeadlessSession.h"

namespace {

struct Case {
    const char* board;
    int width, height;
    int margin = 16;  // clear pixels at every edge of the drawn frame
};

// The camera's clear colour and, on screens wider than the drawn area, the bars beside it.
bool Background(const uint8_t* p, const uint8_t* bar) {
    auto near = [p](int r, int g, int b) { return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3; };
    return near(0x1d, 0x24, 0x58) || near(bar[0], bar[1], bar[2]);
}

class SquareBoardLayout : public testing::TestWithParam<Case> {};

TEST_P(SquareBoardLayout, BoardSpansMostOfTheWidthAndEdgesStayClear) {
    const Case c = GetParam();
    testing_support::HeadlessSession s("", 7, c.width, c.height);
    s.Step(0.2);
    s.Send({{"cmd", "start_match"}, {"board", c.board}, {"players", 4}, {"mode", "computer"}});
    s.Step(1.0);
    // One file per case and process: ctest runs the cases side by side.
    const std::string path = testing::TempDir() + "/square_layout_" + c.board + "_" + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + "_" + std::to_string(::getpid()) + ".png";
    s.Send({{"cmd", "screenshot"}, {"path", path}});
    std::string error;
    tw::Picture pic = tw::PngFile::Read(path, &error);
    ASSERT_TRUE(pic) << error;
    const tw::Image& img = *pic;
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    // The frame the camera draws into (5:9, with bars on wider or taller screens).
    const auto rect = s.Send({{"cmd", "camera"}})["rect"];
    const int x0 = int(rect[0].get<double>() * img.width + 0.5), w = int(rect[2].get<double>() * img.width + 0.5);
    const int y0 = int((1 - rect[1].get<double>() - rect[3].get<double>()) * img.height + 0.5);
    const int h = int(rect[3].get<double>() * img.height + 0.5);
    static const uint8_t kNoBar[3] = {0x1d, 0x24, 0x58};
    const uint8_t* bar = x0 > 0 ? img.Pixel(x0 / 2, img.height / 2) : y0 > 0 ? img.Pixel(img.width / 2, y0 / 2) : kNoBar;

    // Nothing but background within the margin of any edge of that frame, nor beyond it.
    const int margin = c.margin;
    int drawn = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const bool edge = x < x0 + margin || y < y0 + margin || x >= x0 + w - margin || y >= y0 + h - margin;
            if (edge && !Background(img.Pixel(x, y), bar)) ++drawn;
        }
    EXPECT_EQ(drawn, 0) << "pixels drawn within " << margin << " px of the edge of the " << w << "x" << h << " frame";

    // Across the middle row only the board is drawn: its extent is the board's width.
    const int row = img.height / 2;
    int left = -1, right = -1;
    for (int x = 0; x < img.width; ++x)
        if (!Background(img.Pixel(x, row), bar)) {
            if (left < 0) left = x;
            right = x;
        }
    ASSERT_GE(left, 0);
    const double share = double(right - left + 1) / w;
    EXPECT_NEAR(share, 0.85, 0.03) << "board from " << left << " to " << right;
}

INSTANTIATE_TEST_SUITE_P(Screens, SquareBoardLayout,
                         testing::Values(Case{"isto5", 540, 972}, Case{"isto5", 1080, 1920}, Case{"isto7", 540, 972},
                                         Case{"isto7", 1080, 1920},
                                         // tablets (3:4, 2:3) and a tall phone (9:19.5); the small
                                         // tablet draws the panels at half the 1080x1920 scale
                                         Case{"isto5", 768, 1024, 8}, Case{"isto7", 768, 1024, 8}, Case{"isto5", 1200, 1800},
                                         Case{"isto7", 1200, 1800}, Case{"isto5", 1080, 2340}, Case{"isto7", 1080, 2340}),
                         [](const testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.board) + "_" + std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
