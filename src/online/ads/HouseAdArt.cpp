/*
 * Draws the house ads' pictures in code and hands out their texts. Each picture function passes
 * Art::Get a key and a function that paints on demand, so the key has to carry what the drawing
 * depends on. PromoArt composes its scenes from the board, pawn and coin helpers, whose measures
 * are fractions of the size passed in. NextPromo steps through the text table with one counter
 * shared by all callers, and a promo's `art` number links its text to its picture.
 */
#include "online/ads/HouseAdArt.h"

#include <cstdio>

#include "platform/Painter.h"

namespace house_ads {

using tw::Color;
using tw::Painter;
using tw::Picture;

namespace {
constexpr Color kWhite{1, 1, 1, 1};

// The row order is the order in which NextPromo serves them. The last number selects the picture
// in PromoArt and is independent of the row, so rows can be moved or added without renumbering;
// PromoCount follows the array's size.
const Promo kPromos[] = {
    {"Ludo", "Four colours, one race home", "Roll, capture and race your four tokens around the cross. Up to four players.", 0},
    {"One on One", "Double your coins", "Bet coins against one rival. Win the race and the pot is yours.", 3},
    {"Isto 7x7", "The long square race", "49 cells, more captures, bigger comebacks. Try the big board.", 2},
    {"Four Players", "Finish first or second", "Four rivals, one board. A top-two finish wins coins.", 4},
    {"Isto 5x5", "A quick race for a short break", "The small square board plays a whole match in minutes.", 1},
};

void IstoGrid(Painter& p, float x, float y, float size, int n) {
    p.FillRoundRect(x, y, size, size, size * 0.08f, Color::Hex(0xf6e7c8));
    // For size 300 and n = 5 the pad is 15 and a cell is 54. The rewarded video moves its tokens
    // over this board with the same numbers, so a change here must be repeated in HouseAdNetwork's
    // RingCell.
    const float pad = size * 0.05f, cell = (size - 2 * pad) / float(n);
    const int mid = n / 2;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Marks the middle cell of each edge and the centre. For n = 5, mid is 2, giving
            // (2,0), (2,4), (0,2), (4,2) and (2,2). An odd n is needed for a true middle.
            const bool safe = (c == mid && (r == 0 || r == n - 1)) || (r == mid && (c == 0 || c == n - 1)) ||
                              (c == mid && r == mid);
            const float px = x + pad + float(c) * cell, py = y + pad + float(r) * cell;
            // Two pixels are left free on each side, so neighbouring cells are four pixels apart.
            p.FillRoundRect(px + 2, py + 2, cell - 4, cell - 4, cell * 0.12f, safe ? Color::Hex(0xe0a64a) : Color::Hex(0xfffaf0));
            if (safe) {
                p.Line(px + cell * 0.25f, py + cell * 0.25f, px + cell * 0.75f, py + cell * 0.75f, cell * 0.08f, Color::Hex(0x8a5a1c));
                p.Line(px + cell * 0.75f, py + cell * 0.25f, px + cell * 0.25f, py + cell * 0.75f, cell * 0.08f, Color::Hex(0x8a5a1c));
            }
        }
}

void Pawn(Painter& p, float cx, float cy, float s, Color c) {
    // Painted from back to front: shadow, body, head, highlight. The head reaches down to cy +
    // 0.2s and the body starts at cy, so the two overlap without a gap.
    p.FillCircle(cx, cy + s * 0.95f, s * 0.62f, Color(0, 0, 0, 0.2f), s * 0.15f);
    p.FillRoundRect(cx - s * 0.55f, cy, s * 1.1f, s * 1.0f, s * 0.45f, c);
    p.FillCircle(cx, cy - s * 0.3f, s * 0.5f, c);
    p.FillCircle(cx - s * 0.15f, cy - s * 0.42f, s * 0.15f, Color(1, 1, 1, 0.55f));
}

void LudoBoard(Painter& p, float x, float y, float size) {
    p.FillRoundRect(x, y, size, size, size * 0.1f, kWhite);
    // Yard and gap fix the cross between the yards: it begins at gap + yard = 0.434 of the size
    // and ends at 0.566. Those are m0 and m1 below, so the four constants must change together.
    const float yard = size * 0.4f, gap = size * 0.034f;
    // The corners run clockwise from the top left, and seatOf lists the seats in that same order.
    const float yx[4] = {gap, size - yard - gap, size - yard - gap, gap}, yy[4] = {gap, gap, size - yard - gap, size - yard - gap};
    const int seatOf[4] = {3, 2, 1, 0};  // yellow and green on top, blue and red below
    for (int i = 0; i < 4; ++i) {
        const Color c = color::Seat[seatOf[i]];
        p.FillRoundRect(x + yx[i], y + yy[i], yard, yard, yard * 0.16f, c);
        p.FillRoundRect(x + yx[i] + yard * 0.22f, y + yy[i] + yard * 0.22f, yard * 0.56f, yard * 0.56f, yard * 0.1f, kWhite);
        // k % 2 picks the column and k / 2 the row, which puts four dots at 0.36 and 0.64 of the
        // yard, inside the white square that spans 0.22 to 0.78.
        for (int k = 0; k < 4; ++k)
            p.FillCircle(x + yx[i] + yard * (k % 2 ? 0.64f : 0.36f), y + yy[i] + yard * (k / 2 ? 0.64f : 0.36f), yard * 0.09f, c);
    }
    const float m0 = size * 0.434f, m1 = size * 0.566f, mc = size * 0.5f;
    // Four triangles meet in the centre, in the order top, right, bottom, left. Each takes the
    // colour of the yard at its first corner: the top one that of the top left yard, and so on
    // clockwise.
    p.FillPolygon({{x + m0, y + m0}, {x + m1, y + m0}, {x + mc, y + mc}}, color::Seat[3]);
    p.FillPolygon({{x + m1, y + m0}, {x + m1, y + m1}, {x + mc, y + mc}}, color::Seat[2]);
    p.FillPolygon({{x + m1, y + m1}, {x + m0, y + m1}, {x + mc, y + mc}}, color::Seat[1]);
    p.FillPolygon({{x + m0, y + m1}, {x + m0, y + m0}, {x + mc, y + mc}}, color::Seat[0]);
    const Color line(0.75f, 0.78f, 0.86f);
    // Two lines split each arm into three lanes. At size 300 the arm runs from 130.2 to 169.8, so
    // the lines fall at 143.4 and 156.6.
    for (int k = 1; k < 3; ++k) {
        const float t = m0 + float(k) * (m1 - m0) / 3.f;
        p.Line(x + t, y + gap, x + t, y + m0, 2, line);
        p.Line(x + t, y + m1, x + t, y + size - gap, 2, line);
        p.Line(x + gap, y + t, x + m0, y + t, 2, line);
        p.Line(x + m1, y + t, x + size - gap, y + t, 2, line);
    }
}

void CoinStack(Painter& p, float cx, float cy, float r) {
    // The lowest coin is painted first so that the upper ones overlap it. Each lies 0.32r below
    // the one above, and the gold face sits 0.1r higher than its dark disc, which leaves a rim
    // visible underneath.
    for (int i = 2; i >= 0; --i) {
        const float yy = cy + float(i) * r * 0.32f;
        p.FillCircle(cx, yy, r, Color::Hex(0xc98a00));
        p.FillCircle(cx, yy - r * 0.1f, r, color::Gold);
    }
    p.StrokeCircle(cx, cy - r * 0.1f, r * 0.68f, r * 0.1f, Color::Hex(0xfff1b8));
}
}  // namespace

// C++ gives a negative remainder for a negative index, hence the second step: with five promos, -1
// % 5 is -1, plus 5 is 4, the last row.
const Promo& PromoAt(int index) { return kPromos[size_t(((index % PromoCount()) + PromoCount()) % PromoCount())]; }
int PromoCount() { return int(sizeof kPromos / sizeof kPromos[0]); }

const Promo& NextPromo() {
    // Every ad shown takes a turn, whatever its format, so a banner and an interstitial shown one
    // after the other carry neighbouring promos.
    static int next = 0;
    return PromoAt(next++);
}

Picture PromoArt(int art) {
    return tw::Art::Get("housead:art:" + std::to_string(art), [art] {
        Painter p(320, 320);
        switch (art) {
            case 0:
                LudoBoard(p, 10, 10, 300);
                break;
            case 1:
            case 2:
                // Both Isto boards share the pawns; only the number of cells per side differs.
                IstoGrid(p, 10, 10, 300, art == 1 ? 5 : 7);
                Pawn(p, 110, 200, 26, color::Seat[0]);
                Pawn(p, 210, 112, 26, color::Seat[2]);
                break;
            case 3:
                // The smaller board leaves room for the coins below: with radius 40 the lowest
                // coin ends near 316, just inside the 320-pixel picture.
                IstoGrid(p, 40, 40, 240, 5);
                Pawn(p, 100, 150, 34, color::Seat[0]);
                Pawn(p, 220, 150, 34, color::Seat[2]);
                CoinStack(p, 160, 250, 40);
                break;
            // Catches 4 and also any unknown number, so a promo with a new art value still gets a
            // picture.
            default:
                LudoBoard(p, 30, 10, 260);
                CoinStack(p, 250, 250, 44);
                break;
        }
        return p.Done();
    });
}

Picture Backdrop(Color top, Color bottom) {
    char key[64];
    // Three decimals are enough to tell hex colours apart, as one step of a channel is about
    // 0.004. Components from 0 to 1 give 42 characters, well within the buffer.
    std::snprintf(key, sizeof key, "housead:bg:%.3f%.3f%.3f:%.3f%.3f%.3f", top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
    return tw::Art::Get(key, [top, bottom] {
        // A smooth gradient survives enlargement, so a small picture is enough; the full-screen
        // ads stretch it to 1600x3400 units.
        Painter p(80, 150);
        p.GradientRoundRect(0, 0, 80, 150, 0, top, bottom);
        const Color spot = Color::Hex(0x8fa8ff, 0.18f);
        // The outer colour keeps the spot's hue and drops only its alpha, so the edge fades out
        // without shifting towards another colour.
        p.RadialGradientCircle(26, 40, 34, spot, Color(spot.r, spot.g, spot.b, 0));
        return p.Done();
    });
}

Picture Token(int seat) {
    return tw::Art::Get("housead:token:" + std::to_string(seat), [seat] {
        Painter p(64, 64);
        p.FillCircle(32, 35, 27, Color(0, 0, 0, 0.25f), 3);
        // The mask keeps the index inside the four seat colours: seat 4 gets the colour of seat 0.
        p.FillCircle(32, 31, 26, color::Seat[seat & 3]);
        p.StrokeCircle(32, 31, 17, 4, Color(1, 1, 1, 0.6f));
        return p.Done();
    });
}

Picture CloseIcon() {
    return tw::Art::Get("housead:close", [] {
        Painter p(64, 64);
        p.Line(18, 18, 46, 46, 7, kWhite);
        p.Line(46, 18, 18, 46, 7, kWhite);
        return p.Done();
    });
}

Picture PlayIcon() {
    return tw::Art::Get("housead:play", [] {
        Painter p(64, 64);
        // The triangle lies right of the middle on purpose of balance: its corners average about x
        // = 31, close to the picture's centre at 32.
        p.FillPolygon({{20, 12}, {20, 52}, {52, 32}}, kWhite);
        return p.Done();
    });
}

}  // namespace house_ads
