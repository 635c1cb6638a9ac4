// The prize wheel drawn turned by our own sampling looks as it did with SDL's
// turned copy: at every angle the two pictures agree but for rounding on edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "platform/GameObject.h"
#include "platform/SdlRenderer.h"

namespace ads_test {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Picture Draw(tw::Engine& e, bool own) {
    auto r = tw::SdlRenderer::CreateOffscreen(e.device.screenWidth, e.device.screenHeight);
    EXPECT_TRUE(r);
    if (!r) return {};
    r->SetOwnTurnedDrawing(own);
    e.Draw(*r);
    Picture p;
    p.rgba = r->ReadPixels(&p.w, &p.h);
    return p;
}

struct Difference {
    long long pixels = 0;  // inside the square
    long long far = 0;     // with no pixel of the other picture within `kFar` among its neighbours
    double meanAbs = 0;    // per channel, pixel against pixel
};
constexpr int kFar = 40;

int Off(const Picture& a, const Picture& b, int x, int y, int bx, int by) {
    if (bx < 0 || by < 0 || bx >= b.w || by >= b.h) return 255;
    const size_t i = (size_t(y) * size_t(a.w) + size_t(x)) * 4, j = (size_t(by) * size_t(b.w) + size_t(bx)) * 4;
    int worst = 0;
    for (size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(a.rgba[i + k]) - int(b.rgba[j + k])));
    return worst;
}

// Edges may land a part of a pixel apart: a pixel counts as far only when none of
// the other picture's pixels around it is close.
Difference Compare(const Picture& a, const Picture& b, int x0, int y0, int size) {
    Difference d;
    long long sum = 0;
    for (int y = std::max(0, y0); y < std::min(a.h, y0 + size); ++y)
        for (int x = std::max(0, x0); x < std::min(a.w, x0 + size); ++x) {
            const size_t i = (size_t(y) * size_t(a.w) + size_t(x)) * 4;
            for (size_t k = 0; k < 3; ++k) sum += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
            ++d.pixels;
            int nearest = 255;
            for (int dy = -1; dy <= 1 && nearest > kFar; ++dy)
                for (int dx = -1; dx <= 1 && nearest > kFar; ++dx) nearest = std::min(nearest, Off(a, b, x, y, x + dx, y + dy));
            if (nearest > kFar) ++d.far;
        }
    d.meanAbs = d.pixels ? double(sum) / double(d.pixels * 3) : 0;
    return d;
}

class WheelLook : public ::testing::TestWithParam<float> {};

TEST_P(WheelLook, OwnTurnedDrawingMatchesTheOldOne) {
    const float angle = GetParam();
    AdsSession s;
    s.SignInAsGuest();
    s.TapAndSettle("OnClickSpinButton");
    tw::Engine& e = s.engine();
    tw::GameObject* wheel = e.Find("Circle");
    ASSERT_TRUE(wheel);
    const Picture still = Draw(e, true);
    wheel->localRotation.z = angle;
    const Picture own = Draw(e, true), old = Draw(e, false);
    ASSERT_FALSE(own.rgba.empty());
    ASSERT_EQ(own.rgba.size(), old.rgba.size());

    tw::Vec2 c;
    ASSERT_TRUE(e.ScreenCenterOf(wheel, c));
    const float k = float(e.device.screenWidth) / 1080.f;
    const int size = int(std::ceil(wheel->size.x * k)) + 8;
    const int x0 = int(c.x) - size / 2, y0 = int(c.y) - size / 2;

    // The labels: SDL turned them without smoothing, so their edges step where ours
    // are smooth; they still cover the same pixels.
    const Difference d = Compare(own, old, x0, y0, size);
    EXPECT_LT(d.meanAbs, 3.0) << "at " << angle;
    EXPECT_LT(double(d.far), double(d.pixels) * 0.01) << "at " << angle << ": " << d.far << " pixels far apart";
    // Outside the wheel nothing differs at all.
    const Difference whole = Compare(own, old, 0, 0, std::max(own.w, own.h));
    EXPECT_EQ(whole.far, d.far) << "at " << angle;
    // And the turn shows.
    if (std::fmod(std::fabs(angle), 360.f) > 1.f) EXPECT_GT(Compare(still, own, x0, y0, size).far, d.pixels / 50) << angle;

    // The face alone: the same but for rounding.
    for (size_t i = 0; i < wheel->ChildCount(); ++i) wheel->Child(i)->SetActive(false);
    const Difference face = Compare(Draw(e, true), Draw(e, false), x0, y0, size);
    EXPECT_LT(face.meanAbs, 1.5) << "at " << angle;
    EXPECT_LT(double(face.far), double(face.pixels) * 0.001) << "at " << angle << ": " << face.far << " pixels far apart";
}

INSTANTIATE_TEST_SUITE_P(Angles, WheelLook, ::testing::Values(0.f, 7.5f, 30.f, 45.f, 133.3f, -211.f, 359.5f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             const long tenths = std::lround(info.param * 10);
                             return std::string(tenths < 0 ? "minus" : "") + std::to_string(std::labs(tenths)) + "tenths";
                         });

}  // namespace
}  // namespace ads_test
