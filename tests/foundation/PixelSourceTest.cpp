// A picture drawn one to one by our own blending: every target pixel is the picture's
// premultiplied pixel, faded, over what was there, and nothing outside the clip or
// under a clear pixel is touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/PixelSource.h"
#include "support/CaseName.h"

namespace {

struct Case {
    const char* what;
    int x, y;         // where the picture's top-left lands
    uint8_t alpha;
    int clipX0, clipY0, clipX1, clipY1;
};

class PixelSourceDrawAt : public ::testing::TestWithParam<Case> {};

// Straight RGBA with clear runs, half-clear and opaque pixels in rows of odd lengths.
std::vector<uint8_t> Picture(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            const int k = (x * 7 + y * 13) % 11;
            p[0] = uint8_t(40 + x * 9);
            p[1] = uint8_t(200 - y * 5);
            p[2] = uint8_t(x * y);
            // A clear middle and clear stretches; some opaque, the rest in between.
            const bool middle = x > 5 && x < w - 6 && y > 4 && y < h - 5;
            p[3] = middle || k < 3 ? 0 : k < 6 ? 255 : uint8_t(k * 23);
        }
    return rgba;
}

TEST_P(PixelSourceDrawAt, BlendsEveryPixelAsThePlainSumDoes) {
    const Case& c = GetParam();
    constexpr int kW = 29, kH = 23, kTW = 40, kTH = 36;
    const std::vector<uint8_t> rgba = Picture(kW, kH);
    const tw::PixelSource src = tw::PixelSource::FromRgba(rgba.data(), kW, kH, kW * 4, true);

    std::vector<uint32_t> target(size_t(kTW) * size_t(kTH));
    for (size_t i = 0; i < target.size(); ++i) target[i] = 0xff000000u | uint32_t(i * 2654435761u & 0xffffffu);
    std::vector<uint32_t> expect = target;

    tw::PixelSource::Target t{target.data(), kTW, kTW, kTH, c.clipX0, c.clipY0, c.clipX1, c.clipY1};
    src.DrawAt(t, c.x, c.y, c.alpha);

    const uint32_t am = uint32_t(c.alpha) + 1;
    for (int ty = 0; ty < kTH; ++ty)
        for (int tx = 0; tx < kTW; ++tx) {
            const int u = tx - c.x, v = ty - c.y;
            if (u < 0 || v < 0 || u >= kW || v >= kH) continue;
            if (tx < c.clipX0 || ty < c.clipY0 || tx >= c.clipX1 || ty >= c.clipY1) continue;
            const uint8_t* p = rgba.data() + (size_t(v) * size_t(kW) + size_t(u)) * 4;
            const uint32_t a = p[3];
            if (a == 0) continue;
            auto pre = [a, am](uint32_t ch) { return ((ch * a + 127) / 255) * am >> 8; };
            const uint32_t s[4] = {pre(p[2]), pre(p[1]), pre(p[0]), a * am >> 8};  // b, g, r, a: red high
            uint32_t& out = expect[size_t(ty) * kTW + size_t(tx)];
            uint32_t mixed = 0;
            for (int ch = 0; ch < 4; ++ch) {
                const uint32_t d = out >> (8 * ch) & 255u;
                mixed |= (s[ch] + (d * (256 - s[3]) >> 8)) << (8 * ch);
            }
            out = mixed;
        }
    for (size_t i = 0; i < target.size(); ++i)
        ASSERT_EQ(target[i], expect[i]) << c.what << ": pixel " << i % kTW << "," << i / kTW;
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PixelSourceDrawAt,
    ::testing::Values(Case{"whole picture opaque", 3, 5, 255, 0, 0, 40, 36},
                      Case{"faded", 3, 5, 140, 0, 0, 40, 36},
                      Case{"nearly clear", 3, 5, 1, 0, 0, 40, 36},
                      Case{"past the top left edge", -7, -4, 200, 0, 0, 40, 36},
                      Case{"past the bottom right edge", 20, 21, 255, 0, 0, 40, 36},
                      Case{"clipped to a band", 3, 5, 180, 9, 0, 14, 36},
                      Case{"clipped to a small box", 2, 2, 255, 5, 6, 22, 11}),
    [](const ::testing::TestParamInfo<Case>& info) { return tw::test::CaseName(info.param.what); });

}  // namespace
