/*
 * Draws the pictures of the match with Painter and hands them out through Art::Get under text
 * keys. The small helpers settle the pixel scale, rim and colour blends, and Board picks the Ludo
 * or the Isto drawing from the board's kind. The other picture functions bring their argument into
 * range, put it in a key and pass a drawing function to Make, which may run it later. ArtPulse is
 * separate: Start records the object's resting scale, angle and opacity, and Update derives the
 * look from those values and the time passed, so rounding does not build up.
 */
#include "match/BoardArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Sprite.h"

namespace boardart {

using tw::Art;
using tw::Color;
using tw::Painter;
using tw::Picture;
using tw::match::BoardData;
using tw::match::BoardKind;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk = Color::Hex(0x1f2544);

// Linear blend that includes alpha: t = 0 gives a, t = 1 gives b. t is not clamped, so callers
// keep it within 0 to 1.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Pixels per grid square in each board picture: about what a 1080x1920 phone shows,
// a little more so the picture stays crisp when the camera is tighter.
int PixelsPerCell(BoardKind k) {
    switch (k) {
        case BoardKind::Isto5: return 120;
        case BoardKind::Isto7: return 100;
        case BoardKind::Ludo: break;
    }
    // Ludo at 76 pixels a square comes to 15 * 76 + 2 * 0.3 * 76 = 1185.6, a picture 1186 pixels
    // wide.
    return 76;
}
// Rim around the grid, in grid squares.
// The Isto home pads stand right beside the grid, so its rim stays thin.
float RimCells(BoardKind k) { return k == BoardKind::Ludo ? 0.3f : 0.1f; }

// A cross from corner to corner of a square, the Isto mark of a safe square.
void Cross(Painter& p, float x, float y, float size, float width, Color c) {
    const float in = size * 0.2f;
    p.Line(x + in, y + in, x + size - in, y + size - in, width, c);
    p.Line(x + size - in, y + in, x + in, y + size - in, width, c);
}

// Finds the seat whose path begins on this cell, or -1 if none does. If two seats shared a first
// cell, the lower seat number would win.
int EntrySeat(const BoardData& b, int cellId) {
    for (int s = 0; s < tw::match::kSeatCount; ++s)
        if (b.pathCellId[size_t(s)][0] == cellId) return s;
    return -1;
}

Picture DrawIsto(const BoardData& b) {
    const int ppc = PixelsPerCell(b.kind);
    const float rim = RimCells(b.kind) * float(ppc);
    // With a gridSize of 5 at 120 pixels a square the rim is 12, so the picture is 600 + 24 = 624
    // pixels wide.
    const int size = int(std::lround(float(b.gridSize) * float(ppc) + 2 * rim));
    Painter p(size, size);
    const float S = float(size);
    // Plate: a soft drop shadow, a dark rim and a slightly lighter inlay.
    p.FillRoundRect(6, 10, S - 12, S - 12, rim * 0.9f, {0, 0, 0, 0.35f}, 10);
    // The plate ends 6 pixels short of the right edge and 8 short of the bottom, leaving room for
    // the shadow. The -3 and -4 in the cell positions below shift the grid up and left to match.
    p.GradientRoundRect(2, 2, S - 8, S - 10, rim * 0.8f, Color::Hex(0x3a4390), Color::Hex(0x252b66));
    p.StrokeRoundRect(rim * 0.45f, rim * 0.45f, S - rim * 0.9f - 6, S - rim * 0.9f - 8, rim * 0.5f, 3,
                      Color(1, 1, 1, 0.18f));
    // The gap is split between both sides of a cell: at 120 pixels a square it is 7.2, so the face
    // is 112.8 wide and starts 3.6 in.
    const float gap = float(ppc) * 0.06f;
    // The finish is the cell whose id equals cellCount. isSafeNumber is indexed by the id itself,
    // so it needs an entry at that index as well.
    const int finalId = b.cellCount;
    for (const auto& cell : b.Cells()) {
        const float x = rim + float(cell.col) * float(ppc) + gap * 0.5f - 3;
        const float y = rim + float(cell.row) * float(ppc) + gap * 0.5f - 4;
        const float cs = float(ppc) - gap;
        const int id = cell.CellUniqueID;
        const int entry = EntrySeat(b, id);
        const bool safe = b.isSafeNumber[size_t(id)];
        Color top = Color::Hex(0xfbf6ea), bottom = Color::Hex(0xefe5cf);
        // The finish is tested first, so it stays gold even if it were also an entry cell, and
        // below it gets its star and cross whatever its safe flag says.
        if (id == finalId) {
            top = Color::Hex(0xffdf73);
            bottom = Color::Hex(0xf2a91d);
        } else if (entry >= 0) {
            top = Mix(kSeatLight[entry], kWhite, 0.2f);
            bottom = kSeatLight[entry];
        }
        p.FillRoundRect(x, y + 3, cs, cs, cs * 0.14f, {0, 0, 0, 0.22f}, 3);
        p.GradientRoundRect(x, y, cs, cs, cs * 0.14f, top, bottom);
        if (id == finalId) {
            p.FillStar(x + cs * 0.5f, y + cs * 0.5f, cs * 0.36f, cs * 0.15f, 8, Color::Hex(0xfff3c4));
            Cross(p, x, y, cs, cs * 0.07f, Color::Hex(0xb8740a));
        } else if (safe) {
            const Color mark = entry >= 0 ? kSeatDark[entry] : Color::Hex(0x8a5a3c);
            Cross(p, x, y, cs, cs * 0.09f, mark);
        }
    }
    return p.Done();
}

Picture DrawLudo(const BoardData& b) {
    const int ppc = PixelsPerCell(b.kind);
    const float rim = RimCells(b.kind) * float(ppc);
    // The grid is fixed at 15 squares here because the corners, track and finish below use fixed
    // columns and rows.
    const int size = int(std::lround(15.f * float(ppc) + 2 * rim));
    Painter p(size, size);
    const float S = float(size);
    const float c = float(ppc);
    p.FillRoundRect(5, 9, S - 10, S - 10, rim * 1.4f, {0, 0, 0, 0.35f}, 10);
    p.FillRoundRect(2, 2, S - 6, S - 8, rim * 1.3f, Color::Hex(0xffffff));
    p.StrokeRoundRect(2, 2, S - 6, S - 8, rim * 1.3f, 3, Color::Hex(0xc9cde0));
    auto X = [&](float col) { return rim + col * c - 2; };
    auto Y = [&](float row) { return rim + row * c - 3; };

    // Home corners: seat 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left.
    const int cornerRow[4] = {9, 9, 0, 0};
    // Read together with cornerRow: seat 2 has row 0 and column 9, so its 6 x 6 corner covers rows
    // 0 to 5 and columns 9 to 14.
    const int cornerCol[4] = {0, 9, 9, 0};
    for (int s = 0; s < 4; ++s) {
        const float x = X(float(cornerCol[s])), y = Y(float(cornerRow[s]));
        p.GradientRoundRect(x + c * 0.12f, y + c * 0.12f, c * 5.76f, c * 5.76f, c * 0.7f, kSeat[s], kSeatDark[s]);
        p.FillRoundRect(x + c * 0.95f, y + c * 1.0f, c * 4.1f, c * 4.1f, c * 0.55f, {0, 0, 0, 0.18f}, 4);
        p.FillRoundRect(x + c * 0.95f, y + c * 0.95f, c * 4.1f, c * 4.1f, c * 0.55f, Color::Hex(0xfdfdfd));
        // Home spots: 0.4 world units either side of the corner's centre.
        const float spot = 0.4f / b.cellSize * c;
        // Three squares in from the corner's edge is the centre of the 6 x 6 area. spot is a world
        // distance turned into pixels, so the painted spots keep their world spacing whatever the
        // board's cellSize.
        const float cx = x + c * 3.f, cy = y + c * 3.f;
        for (int k = 0; k < 4; ++k) {
            // k runs right then left, upper pair first: 0 upper right, 1 upper left, 2 lower
            // right, 3 lower left.
            const float sx = cx + (k % 2 ? -spot : spot), sy = cy + (k < 2 ? -spot : spot);
            p.FillCircle(sx, sy + 2, c * 0.62f, {0, 0, 0, 0.15f}, 3);
            p.FillCircle(sx, sy, c * 0.62f, kSeat[s]);
            p.FillCircle(sx, sy, c * 0.46f, Mix(kSeat[s], kWhite, 0.35f));
        }
    }

    // Track and home columns.
    for (const auto& cell : b.Cells()) {
        const int id = cell.CellUniqueID;
        if (id == b.cellCount) continue;  // the centre is drawn as the finish area
        const float x = X(float(cell.col)), y = Y(float(cell.row));
        Color fill = kWhite;
        int seat = -1;
        // Home columns take five ids a seat: 53 to 57 give seat 0 and 68 to 72 give seat 3. Id 73
        // would give 4, past the end of kSeat, so it may occur only as the finish, which is
        // skipped above.
        if (id > 52) seat = (id - 53) / 5;                 // home column
        else if ((id - 1) % 13 == 0) seat = (id - 1) / 13;  // entry square
        if (seat >= 0) fill = kSeat[seat];
        p.FillRoundRect(x + 1, y + 1, c - 2, c - 2, c * 0.08f, fill);
        p.StrokeRoundRect(x + 1, y + 1, c - 2, c - 2, c * 0.08f, 2, Color::Hex(0xb9bed3));
        if (b.isSafeNumber[size_t(id)]) {
            const Color star = seat >= 0 ? Color(1, 1, 1, 0.95f) : Color::Hex(0x9aa1bd);
            p.FillStar(x + c * 0.5f, y + c * 0.53f, c * 0.4f, c * 0.17f, 5, star);
        }
    }

    // The finish: four triangles, each on the side its seat's home column arrives from.
    const float x0 = X(6), x1 = X(9), y0 = Y(6), y1 = Y(9);
    // The finish covers the 3 x 3 squares from 6 to 9, and its four triangles meet in this middle
    // point: seat 0 left, 1 bottom, 2 right, 3 top.
    const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
    p.FillPolygon({{x0, y0}, {x0, y1}, {mx, my}}, kSeat[0]);
    p.FillPolygon({{x0, y1}, {x1, y1}, {mx, my}}, kSeat[1]);
    p.FillPolygon({{x1, y1}, {x1, y0}, {mx, my}}, kSeat[2]);
    p.FillPolygon({{x1, y0}, {x0, y0}, {mx, my}}, kSeat[3]);
    p.Line(x0, y0, x1, y1, 2, Color(1, 1, 1, 0.8f));
    p.Line(x1, y0, x0, y1, 2, Color(1, 1, 1, 0.8f));
    p.FillCircle(mx, my, c * 0.42f, Color(1, 1, 1, 0.9f));
    p.FillStar(mx, my, c * 0.32f, c * 0.14f, 5, Color::Hex(0xf2a91d));
    return p.Done();
}

// Pictures are shared by key, so whatever changes the look has to be part of the key; otherwise
// two variants would get the same picture.
Picture Make(const std::string& key, int w, int h, const std::function<void(Painter&)>& draw) {
    // The drawing may run later (on first use), so it keeps its own copies.
    return Art::Get("match:" + key, [w, h, draw] {
        Painter p(w, h);
        draw(p);
        return p.Done();
    });
}

}  // namespace

// The drawing keeps the board's address, not a copy, so the board must outlive the first use of
// its picture. Boards that look different need different names, as the name is the key.
Picture Board(const BoardData& board) {
    return Art::Get(std::string("match:board:") + board.name,
                    [b = &board] { return b->kind == BoardKind::Ludo ? DrawLudo(*b) : DrawIsto(*b); });
}

// Uses the same RimCells as the drawing, so a picture shown at this size lines up with the cells.
// A 15-square Ludo board is 15.6 * cellSize across.
float BoardWorldSize(const BoardData& board) {
    return (float(board.gridSize) + 2 * RimCells(board.kind)) * board.cellSize;
}

Picture HomePad(int seat) {
    // Wraps into 0..3 before the key is built, so 5 and 1 share one picture and the colour tables
    // are not overrun.
    seat &= 3;
    return Make("homepad" + std::to_string(seat), 256, 256, [seat](Painter& p) {
        // The corners are arcs around the four wells, so the tokens sit in the corners.
        const float k = 256.f / kIstoHomePadSize;
        // At 256 / 1.2, about 213 pixels a world unit, d is 85.3 and r is 42.7. The corner arcs
        // then have their centres 42.7 from the edge, close to the wells' own centres.
        const float d = 0.4f * k;
        const float r = 128.f - d;
        p.FillRoundRect(2, 6, 252, 250, r, {0, 0, 0, 0.35f}, 6);
        p.GradientRoundRect(1, 1, 254, 250, r, Mix(kSeat[seat], kWhite, 0.12f), kSeatDark[seat]);
        p.StrokeRoundRect(7, 7, 242, 238, r - 6, 3, Color(1, 1, 1, 0.35f));
        for (int i = 0; i < 4; ++i) {
            // The middle is 126 down, not 128, because the pad's face runs from 1 to 251 and
            // leaves the bottom for its shadow. The spots follow the same order as in DrawLudo.
            const float x = 128 + (i % 2 ? -d : d), y = 126 + (i < 2 ? -d : d);
            // A light disc peeking out below, a dark disc, then a paler one set lower make the
            // well look sunken.
            p.FillCircle(x, y + 2, 0.17f * k, Color(1, 1, 1, 0.3f));
            p.FillCircle(x, y, 0.17f * k, Mix(kSeatDark[seat], kInk, 0.35f));
            p.FillCircle(x, y + 3, 0.145f * k, Mix(kSeatDark[seat], kInk, 0.15f));
        }
        p.FillCircle(128, 126, 0.15f * k, Color(1, 1, 1, 0.16f));
        p.StrokeCircle(128, 126, 0.15f * k, 3, Color(1, 1, 1, 0.3f));
    });
}

Picture Token(int seat) {
    seat &= 3;
    return Make("token" + std::to_string(seat), 128, 128, [seat](Painter& p) {
        p.FillCircle(64, 70, 54, {0, 0, 0, 0.38f}, 7);
        // This disc shows as the token's side: it reaches down to 118 where the face above it ends
        // at 111, but at the top it stands out by just 1 pixel.
        p.FillCircle(64, 63, 55, Mix(kSeatDark[seat], kInk, 0.25f));
        p.RadialGradientCircle(64, 60, 51, Mix(kSeat[seat], kWhite, 0.18f), kSeatDark[seat]);
        p.StrokeCircle(64, 60, 35, 6, Color(1, 1, 1, 0.95f));
        p.RadialGradientCircle(64, 58, 27, Mix(kSeat[seat], kWhite, 0.45f), kSeat[seat]);
        p.FillCircle(50, 42, 11, Color(1, 1, 1, 0.45f), 6);
    });
}

Picture Marker() {
    return Make("marker", 160, 160, [](Painter& p) {
        // A glow just inside and outside the ring.
        for (int i = 0; i < 6; ++i) p.StrokeCircle(80, 80, 70, float(14 - 2 * i), Color(1, 1, 1, 0.06f));
        // Twelve dashes, so the spin reads at a glance.
        for (int d = 0; d < 12; ++d) {
            // A dash starts every 30 degrees and spans 18, leaving a gap of 12.
            const float a0 = float(d) * kPi / 6.f, a1 = a0 + kPi / 10.f;
            const int steps = 6;
            for (int k = 0; k < steps; ++k) {
                // Six chords of 3 degrees stand in for the curve of a dash.
                const float t0 = a0 + (a1 - a0) * float(k) / steps, t1 = a0 + (a1 - a0) * float(k + 1) / steps;
                p.Line(80 + std::cos(t0) * 70, 80 + std::sin(t0) * 70, 80 + std::cos(t1) * 70,
                       80 + std::sin(t1) * 70, 9, kWhite);
            }
        }
    });
}

Picture DiceFace(int face) {
    face = std::clamp(face, 0, 6);  // 0: a blank face, shown before a turn's first roll
    return Make("dice" + std::to_string(face), 128, 128, [face](Painter& p) {
        p.FillRoundRect(6, 10, 116, 116, 24, {0, 0, 0, 0.35f}, 6);
        p.GradientRoundRect(4, 4, 120, 118, 24, Color::Hex(0xffffff), Color::Hex(0xe4e7f2));
        p.StrokeRoundRect(4, 4, 120, 118, 24, 3, Color::Hex(0xc3c8db));
        // Pip positions: 0 centre, 1 upper left, 2 lower right, 3 upper right, 4 lower left, 5
        // middle left, 6 middle right.
        static constexpr float kP[7][2] = {{64, 63}, {34, 33}, {94, 93}, {94, 33}, {34, 93}, {34, 63}, {94, 63}};
        // A row starts with its pip count, followed by indexes into kP. Face 3 is {3, 0, 1, 2}:
        // the centre and two opposite corners. Face 0 has a count of 0, so the loop below draws
        // nothing.
        static constexpr int kFaces[7][7] = {{0}, {1, 0}, {2, 1, 2}, {3, 0, 1, 2}, {4, 1, 2, 3, 4},
                                             {5, 0, 1, 2, 3, 4}, {6, 1, 2, 3, 4, 5, 6}};
        const Color pip = face == 1 ? Color::Hex(0xe5484d) : kInk;
        for (int i = 1; i <= kFaces[face][0]; ++i) {
            const int k = kFaces[face][i];
            const float r = face == 1 ? 15.f : 11.f;
            p.FillCircle(kP[k][0], kP[k][1] + 1.5f, r, {0, 0, 0, 0.25f}, 2);
            p.FillCircle(kP[k][0], kP[k][1], r, pip);
        }
    });
}

Picture DicePad() {
    return Make("dicepad", 160, 160, [](Painter& p) {
        p.FillRoundRect(8, 14, 144, 140, 36, {0, 0, 0, 0.3f}, 8);
        // The face is plain white so that the sprite's colour can tint it to the seat to move.
        p.FillRoundRect(6, 6, 148, 146, 36, kWhite);
        p.StrokeRoundRect(14, 14, 132, 130, 30, 4, Color(0, 0, 0, 0.12f));
    });
}

Picture Crown(bool big) {
    return Make(big ? "crownbig" : "crownsmall", 128, 128, [big](Painter& p) {
        const Color gold = Color::Hex(0xffc83d), dark = Color::Hex(0xc98400), light = Color::Hex(0xffe89a);
        // The shadow is the dark outline below moved down 6 pixels; the gold shape is drawn last
        // and slightly smaller, which leaves the dark edge visible.
        p.FillPolygon({{12, 104}, {16, 40}, {44, 70}, {64, 26}, {84, 70}, {112, 40}, {116, 104}}, {0, 0, 0, 0.3f});
        p.FillPolygon({{12, 98}, {16, 34}, {44, 64}, {64, 20}, {84, 64}, {112, 34}, {116, 98}}, dark);
        p.FillPolygon({{16, 94}, {20, 40}, {44, 68}, {64, 28}, {84, 68}, {108, 40}, {112, 94}}, gold);
        p.FillRoundRect(12, 92, 104, 20, 7, dark);
        p.FillRoundRect(16, 94, 96, 8, 4, light);
        p.FillCircle(16, 34, 9, gold);
        p.FillCircle(64, 20, 9, gold);
        p.FillCircle(112, 34, 9, gold);
        if (big) {
            p.FillCircle(64, 74, 10, Color::Hex(0xeb4d4b));
            p.FillCircle(38, 82, 7, Color::Hex(0x2f80ed));
            p.FillCircle(90, 82, 7, Color::Hex(0x27ae60));
        }
    });
}

// A numeral 1..3 drawn with round strokes, centred on (64, 64) of a 128 picture.
void Numeral(Painter& p, int n, Color c) {
    constexpr float w = 13;
    // Angles are in degrees and grow clockwise because y points down. An arc that crosses the
    // right-hand side goes on past 360 instead of starting again at 0.
    auto arc = [&](float cx, float cy, float r, float fromDeg, float toDeg) {
        const int steps = 14;
        for (int k = 0; k < steps; ++k) {
            const float a0 = (fromDeg + (toDeg - fromDeg) * float(k) / steps) * kPi / 180.f;
            const float a1 = (fromDeg + (toDeg - fromDeg) * float(k + 1) / steps) * kPi / 180.f;
            p.Line(cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(a1) * r, cy + std::sin(a1) * r, w, c);
        }
    };
    switch (n) {
        case 1:
            p.Line(66, 36, 66, 92, w, c);
            p.Line(66, 36, 50, 50, w, c);
            break;
        case 2:
            // Ends at 380, that is 20 degrees, near (79, 57), where the slanted stroke takes over.
            arc(64, 52, 16, 190, 380);
            p.Line(79, 58, 48, 92, w, c);
            p.Line(48, 92, 82, 92, w, c);
            break;
        default:
            // Ends at 450, straight down, at (63, 63); the lower arc starts at 270, its top, at
            // the same point, so the two bowls join.
            arc(63, 49, 14, 200, 450);
            arc(63, 78, 15, 270, 520);
            break;
    }
}

Picture Badge(int place) {
    // Places past the third share the bronze badge. The number drawn is place + 1.
    place = std::clamp(place, 0, 2);
    static constexpr Color kMedal[3] = {Color::Hex(0xffc83d), Color::Hex(0xc9d1de), Color::Hex(0xd9894a)};
    static constexpr Color kMedalDark[3] = {Color::Hex(0xc98400), Color::Hex(0x8b95a8), Color::Hex(0x9a5526)};
    return Make("badge" + std::to_string(place), 128, 128, [place](Painter& p) {
        p.FillCircle(64, 68, 56, {0, 0, 0, 0.35f}, 6);
        p.FillCircle(64, 64, 56, kMedalDark[place]);
        p.RadialGradientCircle(64, 60, 50, Mix(kMedal[place], kWhite, 0.35f), kMedal[place]);
        p.StrokeCircle(64, 62, 42, 4, Color(1, 1, 1, 0.7f));
        Numeral(p, place + 1, Mix(kMedalDark[place], kInk, 0.45f));
    });
}

Picture Lock(int seat, bool homeLock) {
    seat &= 3;
    return Make(std::string(homeLock ? "homelock" : "finlock") + std::to_string(seat), 128, 128,
                [seat, homeLock](Painter& p) {
                    const Color body = homeLock ? kSeatDark[seat] : kSeat[seat];
                    p.FillCircle(64, 68, 58, {0, 0, 0, 0.3f}, 6);
                    p.FillCircle(64, 64, 58, homeLock ? kWhite : Color::Hex(0x262c5c));
                    // The shackle reaches down to 78 and the body starts at 54, so the body must
                    // be drawn after it to hide its lower part.
                    p.StrokeRoundRect(42, 22, 44, 56, 22, 11, homeLock ? kInk : kWhite);
                    p.FillRoundRect(30, 54, 68, 52, 12, body);
                    p.StrokeRoundRect(30, 54, 68, 52, 12, 3, Color(1, 1, 1, 0.8f));
                    p.FillCircle(64, 74, 7, kWhite);
                    p.Line(64, 76, 64, 92, 6, kWhite);
                });
}

Picture TurnMarker() {
    return Make("turnmarker", 256, 256, [](Painter& p) {
        // Eight overlapping frames step inwards by 1.5 pixels while their opacity climbs from 0.06
        // to 0.34, so the glow fades outwards from the solid frame.
        for (int i = 0; i < 8; ++i)
            p.StrokeRoundRect(6 + float(i) * 1.5f, 6 + float(i) * 1.5f, 244 - float(i) * 3.f, 244 - float(i) * 3.f,
                              46, 3, Color(1, 1, 1, 0.06f + 0.04f * float(i)));
        p.StrokeRoundRect(18, 18, 220, 220, 38, 8, kWhite);
    });
}

}  // namespace boardart

// Update writes scale and opacity from these values, so a change made to them elsewhere after
// Start is overwritten. Without a sprite baseAlpha_ stays 1.
void ArtPulse::Start() {
    baseScale_ = gameObject()->localScale;
    baseAngle_ = gameObject()->localRotation.z;
    if (auto* sp = gameObject()->Get<tw::Sprite>()) baseAlpha_ = sp->color.a;
}

void ArtPulse::Update() {
    auto& e = tw::Engine::Get();
    t_ += double(e.clock.deltaTime);
    // The look changes only at whole steps; frames in between draw nothing new. A frame
    // that lands on a step (within rounding) shows it.
    const double step = 1.0 / std::max(1.0, double(stepsPerSecond));
    // At 30 steps a second, t_ = 0.05 is 1.5 steps, so step 1 is shown, at 0.033 s. The small
    // addition lets 2.99995 count as step 3.
    const double stepNo = std::floor(t_ / step + 1e-4);
    const float shown = float(stepNo * step);
    // wave swings between 0 and 1; the lower limit on period prevents a division by zero.
    const float wave = 0.5f + 0.5f * std::sin(shown * 2.f * 3.14159265f / std::max(0.05f, period));
    // With the default scaleAmount the factor runs from 0.94 to 1.06, and opacity peaks together
    // with size.
    const float k = 1.f + scaleAmount * (wave * 2.f - 1.f);
    gameObject()->localScale = baseScale_ * k;
    if (auto* sp = gameObject()->Get<tw::Sprite>()) sp->color.a = baseAlpha_ * (alphaLow + (1.f - alphaLow) * wave);
    // With no spin the rotation is left alone, so other code may set it.
    if (spinDegPerSecond != 0) gameObject()->localRotation.z = baseAngle_ + std::fmod(spinDegPerSecond * shown, 360.f);
    // Asks for a frame at the next step: for t_ = 0.05 at 30 steps a second, 2 / 30 - 0.05 = 0.017
    // s from now.
    e.RequestFrameAt(e.clock.time + ((stepNo + 1) * step - t_));
}
