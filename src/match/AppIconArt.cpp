#include "match/AppIconArt.h"

#include <algorithm>

#include "match/BoardArt.h"
#include "platform/Painter.h"

using tw::Color;

tw::Picture AppIconArt(int size) {
    size = std::clamp(size, 16, 2048);
    tw::Painter p(size, size);
    const float S = float(size), u = S / 128.f;  // drawn on a 128-unit grid
    p.Clear({0, 0, 0, 0});
    // The rounded tile with the board's rim colours and a soft shadow.
    p.FillRoundRect(6 * u, 8 * u, 116 * u, 116 * u, 26 * u, {0, 0, 0, 0.30f}, 4 * u);
    p.GradientRoundRect(6 * u, 4 * u, 116 * u, 116 * u, 26 * u, Color::Hex(0x3a4390), Color::Hex(0x252b66));
    // The four yards, one per seat colour (Blue, Red, Green, Yellow clockwise
    // from the top left, as on the board).
    const float pad = 14 * u, cell = 47 * u, gap = 6 * u;
    const float xs[4] = {pad, pad + cell + gap, pad + cell + gap, pad};
    const float ys[4] = {pad - 2 * u, pad - 2 * u, pad + cell + gap - 2 * u, pad + cell + gap - 2 * u};
    for (int s = 0; s < 4; ++s) {
        p.GradientRoundRect(xs[s], ys[s], cell, cell, 12 * u, boardart::kSeat[s], boardart::kSeatDark[s]);
        p.FillCircle(xs[s] + cell * 0.5f, ys[s] + cell * 0.5f, 13 * u, {1, 1, 1, 0.95f});
        p.FillCircle(xs[s] + cell * 0.5f, ys[s] + cell * 0.5f, 8.5f * u, boardart::kSeat[s]);
    }
    // The dice in the middle, showing five.
    const float dc = 64 * u, dh = 21 * u;
    p.FillRoundRect(dc - dh, dc - dh + 3 * u, 2 * dh, 2 * dh, 9 * u, {0, 0, 0, 0.35f}, 3 * u);
    p.GradientRoundRect(dc - dh, dc - dh, 2 * dh, 2 * dh, 9 * u, Color::Hex(0xffffff), Color::Hex(0xe4e7f2));
    const Color ink = Color::Hex(0x1f2544);
    const float o = 10 * u, r = 4 * u;
    const float pips[5][2] = {{0, 0}, {-o, -o}, {o, -o}, {-o, o}, {o, o}};
    for (const auto& q : pips) p.FillCircle(dc + q[0], dc - 2 * u + q[1] + 2 * u, r, ink);
    return p.Done();
}
