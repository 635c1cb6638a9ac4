/*
 * Draws the seat pictures from simple shapes and hands them out as one list. All builds that list
 * on its first call, asking for each picture under a name such as "avatar:3" and passing the
 * function that draws it. Face derives colours, hair and glasses from the index alone, so an index
 * gives the same face in every run.
 */
#include "opponents/AvatarArt.h"

#include <cmath>
#include <string>

#include "platform/Painter.h"

namespace avatar {

namespace {

using tw::Color;

constexpr unsigned kBackgrounds[] = {0x5b8def, 0xef6f6c, 0x3fbf7f, 0xf2b53a, 0x9b6bdf, 0x2ec4c4, 0xf08a4b, 0x6c7ae0,
                                     0xe0609b, 0x4caf50, 0x8d6e63, 0x26a69a, 0xff7043, 0x7e57c2, 0x42a5f5, 0x3d63ff,
                                     0xd4a017, 0xec407a, 0x66bb6a, 0x5c6bc0};
constexpr unsigned kSkins[] = {0xf9d7b9, 0xe8b894, 0xc68a5e, 0x9c6b43, 0x6f4a2d, 0xf3c9a4};
constexpr unsigned kHair[] = {0x2b1d14, 0x5a3825, 0xb5651d, 0xe2c06b, 0x1c1c1c, 0x8a8a8a, 0xa33b20};

tw::Picture Face(int i) {
    constexpr int S = 160;
    tw::Painter p(S, S);
    const float c = S * 0.5f;
    p.FillCircle(c, c, c - 2, Color::Hex(kBackgrounds[i % 20]));
    p.FillCircle(c, c, c - 12, Color(1, 1, 1, 0.10f));
    // Each multiplier shares no factor with its palette's size, so consecutive faces use every
    // entry before one repeats: face 3 gets skin 16 % 6 = 4 and hair 11 % 7 = 4.
    const Color skin = Color::Hex(kSkins[(i * 5 + 1) % 6]);
    const Color hair = Color::Hex(kHair[(i * 3 + 2) % 7]);
    // Never the disc's own colour: that would need 6 * i + 5 to be a multiple of 20, and it is
    // odd.
    const Color shirt = Color::Hex(kBackgrounds[(i * 7 + 5) % 20]);
    // Shoulders.
    p.FillRoundRect(c - 52, c + 36, 104, 80, 40, Color(shirt.r * 0.8f, shirt.g * 0.8f, shirt.b * 0.8f));
    p.FillRoundRect(c - 12, c + 18, 24, 30, 8, skin);
    // Hair behind the head for long styles.
    const int style = i % 4;
    if (style == 1) p.FillRoundRect(c - 40, c - 36, 80, 92, 36, hair);
    p.FillCircle(c, c - 8, 36, skin);
    // Hair on top.
    if (style == 0 || style == 1) p.FillRoundRect(c - 38, c - 48, 76, 30, 16, hair);
    if (style == 2) p.FillCircle(c, c - 34, 26, hair);
    if (style == 3) {
        p.FillRoundRect(c - 36, c - 48, 72, 22, 10, hair);
        p.FillCircle(c + 26, c - 40, 12, hair);
    }
    // Eyes and smile.
    const Color ink = Color::Hex(0x2a2230);
    p.FillCircle(c - 13, c - 6, 4.5f, ink);
    p.FillCircle(c + 13, c - 6, 4.5f, ink);
    // Larger y is lower, so the middle at c + 17 hangs below the corners at c + 12.
    p.Line(c - 11, c + 12, c, c + 17, 3.5f, ink);
    p.Line(c, c + 17, c + 11, c + 12, 3.5f, ink);
    if (i % 5 == 2) {  // glasses
        p.StrokeCircle(c - 13, c - 6, 10, 3, ink);
        p.StrokeCircle(c + 13, c - 6, 10, 3, ink);
        // The rings' inner edges lie at c - 3 and c + 3 (13 - 10), which the bridge joins.
        p.Line(c - 3, c - 6, c + 3, c - 6, 3, ink);
    }
    return p.Done();
}

tw::Picture DefaultPlayer() {
    constexpr int S = 160;
    tw::Painter p(S, S);
    const float c = S * 0.5f;
    p.FillCircle(c, c, c - 2, Color::Hex(0x3d63ff));
    p.FillCircle(c, c - 16, 30, Color(1, 1, 1, 0.95f));
    p.FillRoundRect(c - 48, c + 22, 96, 70, 44, Color(1, 1, 1, 0.95f));
    return p.Done();
}

}  // namespace

std::vector<tw::Picture> All() {
    // Every match scene asks; the pictures (drawn when first shown) are looked up once.
    static const std::vector<tw::Picture> all = [] {
        std::vector<tw::Picture> out;
        for (int i = 0; i < kCount; ++i)
            out.push_back(tw::Art::Get("avatar:" + std::to_string(i), [i] { return i == kDefaultPlayer ? DefaultPlayer() : Face(i); }));
        return out;
    }();
    return all;
}

}  // namespace avatar
