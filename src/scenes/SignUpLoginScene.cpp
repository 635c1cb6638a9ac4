// The menu scene: the sign-in screen, the main menu, the game's mode screen, the
// four board panels, the local players' names and the secondary panels. Panels
// start closed (scale 0) except the loading cover; the main menu proper sits
// underneath everything and its top bar (name, coins, settings) stays visible
// above the mode and board sheets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/LoadingAnimationScript.h"
#include "menus/BoardSelectionScript.h"
#include "menus/Button_Handler.h"
#include "menus/CustomScrollviewScript.h"
#include "online/ads/GoogleAdMobController.h"
#include "menus/MainMenu.h"
#include "menus/PageDots.h"
#include "online/net/CheckInternet.h"
#include "online/net/InternetChecker.h"
#include "online/facebook/FBManager.h"
#include "menus/InputManager.h"
#include "menus/Name_Script.h"
#include "menus/SelectNameAndColorScript.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiInput.h"
#include "platform/UiScroll.h"
#include "platform/UiText.h"
#include "scenes/AccountDesign.h"
#include "scenes/FacebookScreens.h"
#include "scenes/SceneKit.h"
#include "scenes/ShareDesign.h"
#include "scenes/WheelPanel.h"

namespace {

using tw::Color;
using tw::GameObject;
using tw::Picture;
using tw::Vec2;
namespace col = kit::color;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kWhiteSoft{1, 1, 1, 0.78f};
// Canvas units count from the centre with up as positive, so a 1920 high panel reaches from -960
// to 960. The avatar, the tallest part of the top bar, is 116 high and spans 792 to 908, which
// leaves 22 units above a sheet that starts at 770.
constexpr float kTopBarY = 850;
constexpr float kSheetTop = 770;  // mode and board sheets start under the top bar

// ---- Pictures drawn once -------------------------------------------------------

Picture LudoBoardPicture() {
    // The string is the picture's cache key: the lambda draws it once and later calls with the
    // same key share the result. Pixel coordinates start at the top left with y going down, unlike
    // canvas positions.
    return tw::Art::Get("menu:ludo-board", [] {
        tw::Painter p(240, 240);
        p.FillRoundRect(0, 0, 240, 240, 28, kWhite);
        // Yards of 96 at 8 and 136 cover 8 to 104 and 136 to 232. The strip from 104 to 136
        // between them forms the arms of the cross, and the centre triangles meet in its middle at
        // 120.
        const float c = 96;  // corner yard size
        const Color seat[4] = {col::Seat[0], col::Seat[1], col::Seat[2], col::Seat[3]};
        // Yards clockwise from the top-left: blue, red, green, yellow.
        const float yx[4] = {8, 136, 136, 8}, yy[4] = {8, 8, 136, 136};
        for (int i = 0; i < 4; ++i) {
            p.FillRoundRect(yx[i], yy[i], c, c, 16, seat[i]);
            p.FillRoundRect(yx[i] + 22, yy[i] + 22, c - 44, c - 44, 10, kWhite);
        }
        // The centre home triangles.
        const Vec2 m{120, 120};
        p.FillPolygon({{104, 104}, {136, 104}, m}, seat[1]);
        p.FillPolygon({{136, 104}, {136, 136}, m}, seat[2]);
        p.FillPolygon({{136, 136}, {104, 136}, m}, seat[3]);
        p.FillPolygon({{104, 136}, {104, 104}, m}, seat[0]);
        // Track lines.
        for (int k = 1; k < 3; ++k) {
            // Two lines split the 32 pixel arm into three lanes: t is about 114.7 for k = 1 and
            // 125.3 for k = 2. The same t serves as x for the vertical arms and as y for the
            // horizontal ones.
            const float t = 104 + float(k) * 32.f / 3.f;
            p.Line(t, 8, t, 104, 1.5f, Color(0.75f, 0.78f, 0.86f));
            p.Line(t, 136, t, 232, 1.5f, Color(0.75f, 0.78f, 0.86f));
            p.Line(8, t, 104, t, 1.5f, Color(0.75f, 0.78f, 0.86f));
            p.Line(136, t, 232, t, 1.5f, Color(0.75f, 0.78f, 0.86f));
        }
        return p.Done();
    });
}

Picture IstoBoardPicture(int n) {
    // The size is part of the key, so the 5 and 7 boards do not replace each other in the cache.
    // An odd n is needed for the grid to have a single middle row and column.
    return tw::Art::Get("menu:isto-board:" + std::to_string(n), [n] {
        tw::Painter p(240, 240);
        p.FillRoundRect(0, 0, 240, 240, 28, Color::Hex(0xf6e7c8));
        // The grid takes 216 of the 240 pixels and leaves a border of 12 on every side. With n = 5
        // a cell is 43.2 pixels and the middle index is 2.
        const float cell = 216.f / float(n);
        const int mid = n / 2;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float px = 12 + float(x) * cell, py = 12 + float(y) * cell;
                // Picks the middle cell of each edge and the centre, five cells in all. For n = 5
                // these are (2,0), (2,4), (0,2), (4,2) and (2,2). They get a darker fill and a
                // cross.
                const bool safe = (x == mid && (y == 0 || y == n - 1)) || (y == mid && (x == 0 || x == n - 1)) ||
                                  (x == mid && y == mid);
                p.FillRoundRect(px + 2, py + 2, cell - 4, cell - 4, 4, safe ? Color::Hex(0xe0a64a) : Color::Hex(0xfffaf0));
                if (safe) {
                    p.Line(px + 8, py + 8, px + cell - 8, py + cell - 8, 3, Color::Hex(0x8a5a1c));
                    p.Line(px + cell - 8, py + 8, px + 8, py + cell - 8, 3, Color::Hex(0x8a5a1c));
                }
            }
        return p.Done();
    });
}

// Tokens of the seats in play: Ludo pawns, or Isto's flat counters.
Picture SeatTokens(int count, bool ludo) {
    // The count must be 2, 3 or 4, because it indexes the seat table below without a check. Count
    // and token style are both in the key, as both change the drawing.
    return tw::Art::Get("menu:tokens:" + std::to_string(count) + (ludo ? "L" : "I"), [count, ludo] {
        tw::Painter p(300, 140);
        static const int kSeats[3][4] = {{0, 2}, {0, 1, 2}, {0, 1, 2, 3}};
        // Two players take seats 0 and 2, which lie in opposite corners of the board; three take
        // 0, 1 and 2.
        const int* seats = kSeats[count - 2];
        const float step = 300.f / float(count);
        for (int i = 0; i < count; ++i) {
            // Each token is centred in its own equal share of the 300 pixel width. With three
            // tokens a share is 100 and the centres are 50, 150 and 250.
            const float cx = step * (float(i) + 0.5f);
            const Color c = col::Seat[seats[i]];
            if (ludo) {
                p.FillCircle(cx, 112, 30, Color(0, 0, 0, 0.18f), 6);
                p.FillRoundRect(cx - 26, 62, 52, 56, 22, c);
                p.FillCircle(cx, 46, 24, c);
                p.FillCircle(cx - 7, 40, 7, Color(1, 1, 1, 0.55f));
            } else {
                // Four discs must not run into each other.
                const float r = std::min(36.f, step * 0.5f - 7);
                // With four discs the share is 75, so r is 30.5 and the shadow 32.5, which leaves
                // 10 pixels between neighbouring shadows before blur. With two or three, r stays
                // at its limit of 36.
                p.FillCircle(cx, 76, r + 2, Color(0, 0, 0, 0.18f), 6);
                p.FillCircle(cx, 70, r, c);
                p.StrokeCircle(cx, 70, r * 0.66f, 5, Color(1, 1, 1, 0.6f));
            }
        }
        return p.Done();
    });
}

// The four seats in a square, two by two, for a square picture (the four-player card).
Picture FourSeatsSquare(bool ludo) {
    return tw::Art::Get(std::string("menu:tokens:square") + (ludo ? "L" : "I"), [ludo] {
        tw::Painter p(160, 160);
        static const int kOrder[4] = {0, 1, 3, 2};  // blue, red over yellow, green: the board's corners
        for (int i = 0; i < 4; ++i) {
            // The remainder gives the column and the quotient the row, so the centres are 42 and
            // 118, even about the middle at 80. Item 2 lands at the bottom left and takes seat 3,
            // which is why the order table swaps the last two seats.
            const float cx = 42.f + 76.f * float(i % 2), cy = 42.f + 76.f * float(i / 2);
            const Color c = col::Seat[kOrder[i]];
            if (ludo) {
                p.FillCircle(cx, cy + 30, 20, Color(0, 0, 0, 0.18f), 5);
                p.FillRoundRect(cx - 17, cy - 2, 34, 36, 14, c);
                p.FillCircle(cx, cy - 12, 16, c);
                p.FillCircle(cx - 5, cy - 16, 5, Color(1, 1, 1, 0.55f));
            } else {
                p.FillCircle(cx, cy + 3, 32, Color(0, 0, 0, 0.18f), 5);
                p.FillCircle(cx, cy, 30, c);
                p.StrokeCircle(cx, cy, 20, 4, Color(1, 1, 1, 0.6f));
            }
        }
        return p.Done();
    });
}

// A desk screen with a face: the computer opponent.
Picture ComputerPicture() {
    return tw::Art::Get("menu:computer", [] {
        tw::Painter p(160, 160);
        p.FillRoundRect(16, 22, 128, 92, 14, kWhite);
        p.FillRoundRect(28, 34, 104, 68, 8, Color::Hex(0x2a3266));
        p.FillCircle(60, 62, 9, Color::Hex(0x7ee0ff));
        p.FillCircle(100, 62, 9, Color::Hex(0x7ee0ff));
        p.FillRoundRect(62, 82, 36, 7, 3, Color::Hex(0x7ee0ff));
        p.FillRoundRect(70, 114, 20, 16, 3, kWhite);
        p.FillRoundRect(46, 128, 68, 12, 6, kWhite);
        return p.Done();
    });
}

// Face of the board-size and bet chips: a light gradient, so the white tint shows
// it as it is and the green "chosen" tint turns it a deep green.
Picture HighlightRing(int w, int h) {
    // Only the outline is painted, so the button under it shows through. Callers pass half the
    // size in canvas units: a 280 x 250 button with a ring 24 larger asks for 152 x 137. The size
    // is in the key because a stretched ring would change its line width and corners.
    return tw::Art::Get("menu:ring:" + std::to_string(w) + "x" + std::to_string(h), [w, h] {
        tw::Painter p(w, h);
        p.StrokeRoundRect(4, 4, float(w) - 8, float(h) - 8, 26, 8, col::Secondary);
        return p.Done();
    });
}

Picture WheelPicture() {
    return tw::Art::Get("menu:wheel", [] {
        tw::Painter p(384, 384);
        // The sectors end at radius 176 inside the gold disc of radius 186, so a gold rim of 10
        // pixels stays visible.
        const float c = 192, r = 186, inner = r - 10;
        p.FillCircle(c, c, r, col::Gold);
        // Sector i spans the 30 degrees centred on i * 30 counterclockwise from the top.
        // One pass over the pixels paints the sectors with light dividers and a soft rim,
        // far cheaper than polygons and lines.
        const Color fills[2] = {Color::Hex(0xff8a1f), Color::Hex(0x3d63ff)};
        const auto img = p.image();
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 384; ++x) {
                // The half pixel moves the sample to the pixel's centre, which keeps the wheel
                // symmetric about 192.
                const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
                const float rad = std::sqrt(dx * dx + dy * dy);
                // Pixels beyond the soft edge are left alone, which keeps the gold rim and the
                // clear corners. The extra 1 lets the blend below cover one pixel past the inner
                // radius.
                if (rad >= inner + 1) continue;
                // Negating both arguments puts 0 degrees at the top and makes the angle grow
                // counterclockwise: a pixel straight left of the centre gives 90. Negative results
                // on the right half are lifted by 360, so the sector index cannot be negative.
                float deg = std::atan2(-dx, -dy) * 180.f / 3.14159265f;
                if (deg < 0) deg += 360;
                // Adding 15 moves the sector boundary to a multiple of 30. At 350 degrees the sum
                // is 365, so the pixel is 5 degrees into its sector; the index below comes out as
                // 12 and wraps to 0, the sector round the top.
                const float within = std::fmod(deg + 15.f, 30.f);
                const int sector = int((deg + 15.f) / 30.f) % 12;
                // The angle is turned into an arc length so that dividers keep the same width from
                // hub to rim. A pixel 3 degrees from a divider at radius 100 is about 5.2 pixels
                // away and gets no white; at 1 pixel away it gets 0.6.
                const float edge = std::min(within, 30.f - within) * 3.14159265f / 180.f * rad;  // pixels to a divider
                const float white = std::clamp(1.6f - edge, 0.f, 0.85f);
                // Cover falls from 1 at radius 176 to 0 at 177. At 176.5 half of the sector colour
                // is mixed with the gold beneath.
                const float cover = std::clamp(inner + 1 - rad, 0.f, 1.f);
                // Twelve sectors is an even number, so the two colours also alternate across the
                // wrap from sector 11 to sector 0.
                const Color f = fills[sector % 2];
                uint8_t* px = img->Pixel(x, y);
                // First lifts the channel towards white for the divider, then blends it with the
                // value already in the image. That stored value is a byte, so it is scaled to 0..1
                // before mixing and the result is scaled back.
                auto mix = [&](float v, uint8_t under) {
                    const float lit = v + (1 - v) * white;
                    return uint8_t(std::lround((lit * cover + float(under) / 255.f * (1 - cover)) * 255));
                };
                px[0] = mix(f.r, px[0]), px[1] = mix(f.g, px[1]), px[2] = mix(f.b, px[2]), px[3] = 255;
            }
        // The hub must be drawn after the pixel pass, which would otherwise paint the sectors over
        // it.
        p.FillCircle(c, c, 40, kWhite);
        p.FillCircle(c, c, 28, col::Gold);
        return p.Done();
    });
}

Picture VideoPicture() {
    return tw::Art::Get("menu:video", [] {
        tw::Painter p(160, 160);
        p.FillRoundRect(10, 30, 140, 100, 20, kWhite);
        p.FillPolygon({{66, 56}, {66, 104}, {106, 80}}, col::Primary);
        return p.Done();
    });
}

Picture TrophyPicture() {
    return tw::Art::Get("menu:trophy", [] {
        tw::Painter p(160, 160);
        p.FillRoundRect(44, 18, 72, 70, 30, kWhite);
        p.StrokeCircle(40, 46, 20, 8, kWhite);
        p.StrokeCircle(120, 46, 20, 8, kWhite);
        p.FillRoundRect(72, 84, 16, 30, 4, kWhite);
        p.FillRoundRect(48, 112, 64, 26, 8, kWhite);
        return p.Done();
    });
}

// The backdrop of the shared look (gradient and soft light spot) as one picture, so
// a full screen costs one blended layer instead of two.
Picture BackdropPicture(Color top, Color bottom) {
    char key[96];
    // The key spells both colours as six hex digits each, so a different pair gets its own
    // picture. Channels must lie in 0..1, or their bits would run into the next one. Alpha is not
    // part of the key: two pairs that differ only in alpha would share a picture.
    std::snprintf(key, sizeof key, "menu:backdrop:%06x:%06x", unsigned(top.r * 255) << 16 | unsigned(top.g * 255) << 8 |
                                                                    unsigned(top.b * 255),
                  unsigned(bottom.r * 255) << 16 | unsigned(bottom.g * 255) << 8 | unsigned(bottom.b * 255));
    return tw::Art::Get(key, [top, bottom] {
        // 1600x3000 units at 10 units per pixel (smooth shades scale up cleanly); the
        // light spot sits up and to the left.
        tw::Painter p(160, 300);
        p.GradientRoundRect(0, 0, 160, 300, 0, top, bottom);
        const Color spot = Color::Hex(0x8fa8ff, 0.16f);
        // The spot fades to its own colour at alpha 0 instead of to plain transparent black, so
        // the outer part does not darken while it fades.
        p.RadialGradientCircle(54, 88, 65, spot, Color(spot.r, spot.g, spot.b, 0));
        return p.Done();
    });
}

// At 1600 x 3000 it reaches well past the 1080 x 1920 panels, which covers screens of other
// shapes. The object is returned so that callers can move it or make it stop touches.
GameObject* Backdrop(GameObject* parent, Color top = col::Backdrop, Color bottom = col::BackdropLow) {
    return kit::Image(parent, "Backdrop", {0, 0}, {1600, 3000}, BackdropPicture(top, bottom));
}

// ---- Building blocks -----------------------------------------------------------

// A rounded card of the shared look. Large faces are painted at a quarter of their size:
// the menu holds many large cards, and painting them at half size made the scene's
// first load several times slower, for edges that look the same at phone size.
GameObject* Card(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color c = col::Card, int radius = 48,
                 bool shadow = true) {
    // The shared card is created at 8 x 8 and resized afterwards, so no full-size face is painted
    // only to be replaced below. The shadow has to be resized by hand as well, 20 units larger
    // than the card on each side.
    GameObject* o = kit::Card(parent, name, pos, {8, 8}, c, radius, shadow);
    o->size = size;
    if (GameObject* sh = o->Find("Shadow")) sh->size = {size.x + 40, size.y + 40};
    // Small cards keep half size: their corners would show the coarser picture.
    const float k = std::min(size.x, size.y) >= 400 ? 4.f : 2.f;
    // A 920 x 370 card has a short side under 400, so k is 2 and the face is 460 x 185 with radius
    // 24. An 860 x 1400 card gets k = 4 and a face of 215 x 350 with radius 12. The lower limits
    // keep a tiny card from asking for an empty picture or a zero radius.
    o->Get<tw::UiImage>()->picture = tw::Art::RoundRect(int(std::max(8.f, size.x / k)), int(std::max(8.f, size.y / k)),
                                                        std::max(2, int(float(radius) / k)));
    return o;
}

// Closing works through the scale and leaves the object active, so it is not the same as
// SetActive(false). A panel closed this way needs its scale set back before it can be seen. The
// object is returned so that the call can wrap the one that creates it.
GameObject* Closed(GameObject* o) {
    o->localScale = {0, 0, 0};
    return o;
}

// Makes the object's own image take the touches that would otherwise reach what lies beneath. It
// does nothing for an object without an image, so a bare container needs a backdrop or card to
// block with.
void BlockTouches(GameObject* o) {
    if (auto* im = o->Get<tw::UiImage>()) im->raycastTarget = true;
}

// Accepts null, so the result of a Find can be passed straight in; the caller then gets a null
// text.
tw::UiText* TextOf(GameObject* o) { return o ? o->Get<tw::UiText>() : nullptr; }

GameObject* Body(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, float font,
                 Color c = col::InkSoft, tw::TextAlign align = tw::TextAlign::Center) {
    // Unlike the titles, this text wraps: the width given is the line length, and the height must
    // leave room for the lines it breaks into.
    GameObject* o = kit::Text(parent, name, pos, size, text, font, c, false, align);
    o->Get<tw::UiText>()->wrap = true;
    return o;
}

// A full-screen panel with its own backdrop (sign-in screen, loading cover).
GameObject* FullPanel(GameObject* parent, const std::string& name) {
    // The panel is returned open. The sign-in screen wraps this call in Closed, while the loading
    // cover stays as it is.
    GameObject* o = parent->AddChild(name);
    o->size = {1080, 1920};
    BlockTouches(Backdrop(o));
    return o;
}

// A sheet under the top bar, with a header: back button, title and subtitle.
struct Sheet {
    GameObject* panel;
    // Handed out because most sheets attach their back handler later: it belongs to a script that
    // can be added only once the panel exists.
    GameObject* back;
    GameObject* subtitle;
};

Sheet MakeSheet(GameObject* parent, const std::string& name, const std::string& title, const std::string& subtitle,
                const std::string& backName, std::function<void()> onBack) {
    GameObject* o = Closed(parent->AddChild(name));
    o->size = {1080, 1920};
    GameObject* bg = Backdrop(o);
    // The backdrop is 3000 high, so a centre at 770 - 1500 = -730 puts its top edge exactly at the
    // sheet's top. The top bar above that line stays visible and can still be touched.
    bg->localPosition = {0, kSheetTop - 1500, 0};
    BlockTouches(bg);
    // A thin light edge marks the top of the sheet.
    kit::Image(o, "Edge", {0, kSheetTop - 2}, {1600, 4}, tw::Art::White(), Color(1, 1, 1, 0.12f));
    // The handler may be null, in which case the caller adds a listener to the returned back
    // button itself.
    GameObject* back = kit::IconButton(o, backName, {-450, 680}, 104, kit::icon::Back(), Color(1, 1, 1, 0.16f), std::move(onBack));
    kit::Text(o, "Title", {0, 686}, {680, 100}, title, 72, kWhite, true);
    GameObject* sub = kit::Text(o, "Subtitle", {0, 606}, {900, 60}, subtitle, 42, kWhiteSoft);
    return {o, back, sub};
}

// A dialog: a dimming shade and a card.
struct Dialog {
    GameObject* panel;
    GameObject* card;
};

// Everything but the shade is placed relative to the card's centre, so titleY has to suit the
// card's height: 610 on a 1400 high card puts the title's middle 90 units below the top edge. The
// dialog starts closed.
Dialog MakeDialog(GameObject* parent, const std::string& name, Vec2 size, const std::string& title, float titleY) {
    GameObject* o = Closed(parent->AddChild(name));
    o->size = {1080, 1920};
    kit::Shade(o);
    GameObject* card = Card(o, "Card", {0, 0}, size);
    kit::Text(card, "Title", {0, titleY}, {size.x - 200, 96}, title, 66, col::Ink, true);
    return {o, card};
}

// The box is 880 wide and the text is left aligned, so with x = 0 the label begins at -440, near
// the left edge of the 920 wide cards.
GameObject* LabelLeft(GameObject* parent, const std::string& name, Vec2 pos, const std::string& text, float font = 44) {
    return kit::Text(parent, name, pos, {880, 60}, text, font, kWhiteSoft, true, tw::TextAlign::Left);
}

// A toggle chip. Its own image colour carries the choice (white: not chosen, green:
// chosen) but draws nothing; the player sees a white card with the selection ring of
// the player cards while it is chosen.
GameObject* Chip(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& title,
                 const std::string& sub, bool chosen, std::function<void()> onClick) {
    GameObject* o = parent->AddChild(name);
    o->localPosition = {pos.x, pos.y, 0};
    o->size = size;
    GameObject* lip = kit::Image(o, "Lip", {0, -8}, size, tw::Art::RoundRect(int(size.x / 2), int(size.y / 2), 11),
                                 Color(0, 0, 0, 0.28f));
    lip->drawBeforeParent = true;
    auto* im = o->Add<tw::UiImage>();
    // The button's own image is fully transparent, so the white or green set on the next line
    // never shows. It only records the choice, and the visible parts are the child images below.
    im->picture = tw::Art::Get("menu:clear", [] { return tw::Painter(4, 4).Done(); });
    im->color = chosen ? Color(0, 1, 0, 1) : kWhite;
    kit::Image(o, "Face", {0, 0}, size, tw::Art::RoundRect(int(size.x / 2), int(size.y / 2), 11), col::Card);
    GameObject* ring = kit::Image(o, "Selected", {0, 0}, {size.x + 24, size.y + 24},
                                  HighlightRing(int(size.x / 2 + 12), int(size.y / 2 + 12)));
    kit::Image(ring, "Check", {size.x / 2 - 6, size.y / 2 - 6}, {56, 56}, tw::Art::Circle(64), col::Secondary);
    kit::Image(ring, "CheckIcon", {size.x / 2 - 6, size.y / 2 - 6}, {36, 36}, kit::icon::Check());
    // The choice lives in two places, the image colour and this ring's active flag, and both have
    // to change together when another chip is chosen.
    ring->SetActive(chosen);
    auto* b = o->Add<tw::UiButton>();
    // The bet chips pass null here, since their handler needs a pointer to the finished chip and
    // is attached afterwards.
    if (onClick) b->AddListener(std::move(onClick));
    if (sub.empty()) {
        kit::Text(o, "Text", {0, 0}, {size.x - 30, size.y - 20}, title, 54, col::Ink, true);
    } else {
        kit::Text(o, "Text", {0, 20}, {size.x - 30, 64}, title, 54, col::Ink, true);
        kit::Text(o, "Sub", {0, -34}, {size.x - 30, 44}, sub, 34, col::Ink);
    }
    return o;
}

// A player-count button: its first child is the highlight marker.
GameObject* CountButton(GameObject* parent, const std::string& name, Vec2 pos, int count, std::function<void()> onClick) {
    const Vec2 size{280, 250};
    GameObject* o = parent->AddChild(name);
    o->localPosition = {pos.x, pos.y, 0};
    o->size = size;
    // Created before the icon and the text so that it stays the first child. It starts hidden and
    // carries its check mark with it, so switching this one object shows or hides the whole
    // marker.
    GameObject* mark = kit::Image(o, "Highlight", {0, 0}, {size.x + 24, size.y + 24}, HighlightRing(152, 137));
    mark->SetActive(false);
    kit::Image(mark, "Check", {size.x / 2 - 6, size.y / 2 - 6}, {64, 64}, tw::Art::Circle(64), col::Secondary);
    kit::Image(mark, "CheckIcon", {size.x / 2 - 6, size.y / 2 - 6}, {40, 40}, kit::icon::Check());
    auto* im = o->Add<tw::UiImage>();
    im->picture = tw::Art::RoundRect(int(size.x / 2), int(size.y / 2), 22);
    im->color = col::Card;
    o->Add<tw::UiButton>()->AddListener(std::move(onClick));
    kit::Image(o, "Icon", {0, 30}, {240, 112}, SeatTokens(count, true));
    kit::Text(o, "Text", {0, -76}, {size.x - 20, 60}, std::to_string(count) + " players", 44, col::Ink, true);
    return o;
}

// A big card button of the main menu and the mode screen.
GameObject* CardButton(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Picture pic, Color disc,
                       const std::string& title, const std::string& sub, std::function<void()> onClick,
                       const std::string& picName = "Picture", float subRoom = 0) {
    GameObject* o = Card(parent, name, pos, size);
    o->Add<tw::UiButton>()->AddListener(std::move(onClick));
    const float left = -size.x / 2;
    // The rest of the layout follows from the disc side. For a 920 x 270 card d is 200, the disc's
    // centre is at -325, the text starts at -195 and is 585 wide, which ends it 70 units before
    // the right edge and leaves room for the chevron.
    const float d = size.y - 70;
    GameObject* discObj = kit::Image(o, "Disc", {left + 35 + d / 2, 0}, {d, d}, tw::Art::RoundRect(160, 160, 40), disc);
    // The name can be chosen so that a caller can find this picture again after the card is built;
    // the disc behind it keeps its own name and colour.
    kit::Image(discObj, picName, {0, 0}, {d * 0.78f, d * 0.78f}, pic);
    const float textX = left + 35 + d + 30;
    const float textW = size.x / 2 - textX - 70;
    kit::Text(o, "Text", {textX + textW / 2, size.y * 0.16f}, {textW, 84}, title, 64, col::Ink, true, tw::TextAlign::Left);
    // Narrows the second text only. With subRoom 230 on a 920 wide card it runs from -195 to 160,
    // clear of a 210 wide coin pill centred at 318, which starts at 213.
    const float subW = textW - subRoom;
    Body(o, "Sub", {textX + subW / 2, -size.y * 0.17f}, {subW, size.y * 0.4f}, sub, 38, col::InkSoft, tw::TextAlign::Left);
    kit::Image(o, "Chevron", {size.x / 2 - 48, 0}, {44, 44}, kit::icon::Arrow(true), col::InkSoft);
    return o;
}

// A coin pill whose first child is the amount text.
GameObject* CoinPill(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color bg, Color ink,
                     const std::string& textName = "Amount") {
    // No shadow is asked for and the text is added before the coin, because callers fetch the text
    // as child 0. Putting another child in front of it would break them. The radius of half the
    // height makes the ends round.
    GameObject* o = Card(parent, name, pos, size, bg, int(size.y / 2), false);
    kit::Text(o, textName, {size.y * 0.38f, 0}, {size.x - size.y - 20, size.y - 8}, "", size.y * 0.55f, ink, true,
              tw::TextAlign::Left);
    kit::Image(o, "Coin", {-size.x / 2 + size.y / 2 + 4, 0}, {size.y - 12, size.y - 12}, kit::icon::Coin());
    return o;
}

GameObject* Field(GameObject* parent, const std::string& name, Vec2 pos, const std::string& placeholder, bool password = false,
                  float width = 760) {
    return kit::Input(parent, name, pos, {width, 112}, placeholder, password);
}

// ---- The screens ---------------------------------------------------------------

struct Refs {
    // Plain pointers to components that the scene's objects hold. The button lambdas copy these
    // pointers and not the struct, so it may go out of scope once the scene is built.
    MainMenu* menu;
    Button_Handler* bh;
};

void BuildMenuProper(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    Button_Handler* bh = r.bh;
    GameObject* home = canvas->AddChild("MenuProper");
    home->size = {1080, 1920};

    // Top bar: who is playing and with how many coins; settings and help.
    GameObject* bar = home->AddChild("TopBar");
    bar->localPosition = {0, kTopBarY, 0};
    GameObject* avatar = kit::Image(bar, "Avatar", {-452, 0}, {116, 116}, tw::Art::Circle(128), col::Secondary);
    kit::Image(avatar, "Icon", {0, 0}, {70, 70}, kit::icon::Person());
    GameObject* name = kit::Text(bar, "UserName", {-170, 30}, {420, 62}, "", 46, kWhite, true, tw::TextAlign::Left);
    m->UserName = TextOf(name);
    // The menu and Name_Script hold the same text object, so a change through either shows in the
    // top bar.
    name->Add<Name_Script>()->UserName = TextOf(name);
    GameObject* coins = CoinPill(bar, "Coins", {-236, -34}, {290, 62}, Color(0, 0, 0, 0.3f), col::Gold, "coinText");
    m->coinText = TextOf(coins->Child(0));
    kit::IconButton(bar, "Info_Button_Preessed", {322, 0}, 112, kit::icon::Info(), Color(1, 1, 1, 0.16f),
                    [m] { m->Info_Button_Preessed(); });
    kit::IconButton(bar, "SettingBtn", {452, 0}, 112, kit::icon::Settings(), Color(1, 1, 1, 0.16f),
                    [bh] { bh->SettingBtn(); });

    kit::Image(home, "Logo", {0, 610}, {170, 170}, kit::icon::Crown());
    kit::Text(home, "Title", {0, 470}, {1000, 130}, "Tumblewick", 112, kWhite, true);
    kit::Text(home, "Subtitle", {0, 370}, {1000, 64}, "Choose a game", 48, kWhiteSoft);

    GameObject* ludo = CardButton(home, "LUDOBtn", {0, 120}, {920, 370}, LudoBoardPicture(), Color::Hex(0xeef1fb), "Ludo",
                                  "The classic cross board for 2 to 4 players", [bh] { bh->OpenLudoModeScreen(); });
    GameObject* isto = CardButton(home, "ISTOBtn", {0, -310}, {920, 370}, IstoBoardPicture(5), Color::Hex(0xfbf1dc), "Isto",
                                  "The square race board, 5x5 or 7x7", [bh] { bh->OpenIstoModeScreen(); });
    // The handler gets the button components themselves, while the clicks are already wired to it
    // above.
    bh->LUDOBtn = ludo->Get<tw::UiButton>();
    bh->ISTOBtn = isto->Get<tw::UiButton>();

    // Offers that need video ads or the account server; shown when those work.
    GameObject* offers = home->AddChild("Offers");
    offers->localPosition = {0, -620, 0};
    // Read once while the scene is built, so a later change in ad support does not show or hide
    // these buttons until the menu is built again.
    const bool videos = GoogleAdMobController::NetworkAvailable();
    kit::IconButton(offers, "OnClickSpinButton", {-220, 0}, 130, WheelPicture(), col::Primary, [m] { m->OnClickSpinButton(); })
        ->SetActive(videos);
    kit::IconButton(offers, "OpenWatchVideoPanel", {0, 0}, 130, VideoPicture(), col::Success, [m] { m->OpenWatchVideoPanel(); })
        ->SetActive(videos);
    // This button starts hidden whatever the video check says.
    kit::IconButton(offers, "ShowLeaderboard", {220, 0}, 130, TrophyPicture(), col::Secondary, [m] { m->ShowLeaderboard(); })
        ->SetActive(false);

    // The quit dialog is built later than this button. That works because the lambda reads the
    // panel pointer when it is pressed, not when it is created.
    GameObject* quit = kit::Button(home, "QuitBtn", {0, -780}, {420, 120}, "Quit", kit::ButtonStyle::Ghost,
                                   [m] { m->EnableDisablePanel(m->Quit_Game_Panel, true); }, 48);
#ifdef __EMSCRIPTEN__
    // A page cannot close its own tab: in a browser the button would do nothing.
    quit->SetActive(false);
#else
    (void)quit;
#endif
}

void BuildRoot(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    Button_Handler* bh = r.bh;
    // Ludo and Isto share this one sheet. Its title is only a starting text, and the handler gets
    // the title object below so that it can name the chosen game.
    Sheet s = MakeSheet(canvas, "Root", "Isto", "How do you want to play?", "GameModeScreenBackBtn",
                        [bh] { bh->GameModeScreenBackBtn(); });
    m->Root = s.panel;
    bh->txt_GameTitle = TextOf(s.panel->Find("Title"));
    GameObject* root = s.panel;
    const Vec2 size{920, 270};
    CardButton(root, "OnClickLocalMode", {0, 420}, size, kit::icon::Person(), col::Seat[0], "Pass & Play",
               "2 to 4 friends share this phone", [bh] { bh->OnClickLocalMode(); });
    CardButton(root, "OnClickVsComputer", {0, 120}, size, ComputerPicture(), col::Seat[2], "Vs Computer",
               "Play against computer opponents", [bh] { bh->OnClickVsComputer(); });
    GameObject* one = CardButton(root, "OnClickOneOnOneGlobal", {0, -180}, size, IstoBoardPicture(5), Color::Hex(0xfbf1dc),
                                 "One on One", "Bet coins against one rival", [bh] { bh->OnClickOneOnOneGlobal(); },
                                 "OneOnOneBtn", 230);
    // This finds the picture and not the card: the card is named after its click method, while
    // "OneOnOneBtn" was passed as the picture's name.
    bh->OneOnOneBtn = one->Find("OneOnOneBtn");
    CoinPill(one, "CoinBtn1vs1", {318, -70}, {210, 56}, Color::Hex(0x1f2544), col::Gold);
    GameObject* four = CardButton(root, "OnClickFourPlayerGlobal", {0, -480}, size, FourSeatsSquare(true), Color::Hex(0x2a3266),
                                  "Four Players", "Bet coins, finish 1st or 2nd to win", [bh] { bh->OnClickFourPlayerGlobal(); },
                                  "Picture", 230);
    bh->FourPlayerBtn = four->Find("Picture");
    CoinPill(four, "CoinBtn4vs4", {318, -70}, {210, 56}, Color::Hex(0x1f2544), col::Gold);
    Body(root, "Hint", {0, -720}, {900, 110}, "The two betting modes need a network connection.", 38, kWhiteSoft);
}

// The board-size row shared by the four board panels.
void BoardRow(GameObject* panel, BoardSelectionScript* b, float y, Vec2 chip) {
    GameObject* row = panel->AddChild("BoardSize");
    row->localPosition = {0, y, 0};
    b->boardSizeRow = row;
    // The centres lie half a chip plus 15 from the middle, which leaves a 30 unit gap: 410 wide
    // chips stand at -220 and 220. Chips no higher than 130 drop their second line, as on the
    // betting sheets where they are 118 high. The 7x7 chip starts as the chosen one.
    b->X7 = Chip(row, "X7", {-(chip.x / 2 + 15), 0}, chip, "7x7", chip.y > 130 ? "49 cells, longer race" : "", true,
                 [b] { b->OnClick_7X7(); });
    b->X5 = Chip(row, "X5", {chip.x / 2 + 15, 0}, chip, "5x5", chip.y > 130 ? "25 cells, quick game" : "", false,
                 [b] { b->OnClick_5X5(); });
    // Covers the same rectangle as the two chips and their gap, 850 wide for 410 wide chips. It is
    // a sibling of the row and starts hidden, and the script holds both, so one can stand in for
    // the other.
    GameObject* note = Card(panel, "LudoBoard", {0, y}, {chip.x * 2 + 30, chip.y}, Color(1, 1, 1, 0.1f), 22, false);
    kit::Text(note, "Text", {0, 0}, {chip.x * 2, chip.y - 20}, "Ludo board: one size, four colours", 44, kWhite, true);
    note->SetActive(false);
    b->ludoBoardNote = note;
}

void PlayerRow(GameObject* panel, BoardSelectionScript* b, float y) {
    // Buttons of 280 at steps of 310 leave gaps of 30. Their markers all start hidden, so no
    // player count looks chosen until one is marked.
    b->Two_Players = CountButton(panel, "Two_Players", {-310, y}, 2, [b] { b->OnClick_2PLAYERS(true); });
    b->Three_Players = CountButton(panel, "Three_Players", {0, y}, 3, [b] { b->OnClick_3PLAYERS(true); });
    b->Four_Players = CountButton(panel, "Four_Players", {310, y}, 4, [b] { b->OnClick_4PLAYERS(true); });
}

void BuildLocalAndComputerPanels(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    Button_Handler* bh = r.bh;
    struct Def {
        const char* name;
        const char* title;
        const char* sub;
        const char* body;
        bool local;
    } defs[] = {
        {"P_BoardSelection", "Pass & Play", "Pick a board and how many play",
         "Everyone plays on this phone and passes it on after each turn. The next screen asks for your names.", true},
        {"P_CompBoardSelection", "Vs Computer", "Pick a board and how many seats",
         "You play blue; the computer plays every other colour. Capture its tokens and finish first.", false},
    };
    // Both sheets have the same layout and differ in their texts, the MainMenu field that holds
    // them and the button at the bottom.
    for (const Def& d : defs) {
        Sheet s = MakeSheet(canvas, d.name, d.title, d.sub, "OnClickBack", nullptr);
        // Each sheet gets its own script and so its own set of chips and buttons. It can be added
        // only after the sheet exists, which is why the back button is wired on the next line and
        // not through MakeSheet.
        auto* b = s.panel->Add<BoardSelectionScript>();
        s.back->Get<tw::UiButton>()->AddListener([b] { b->OnClickBack(); });
        LabelLeft(s.panel, "BoardLabel", {0, 500}, "Board");
        BoardRow(s.panel, b, 390, {410, 160});
        LabelLeft(s.panel, "PlayersLabel", {0, 240}, "Players");
        PlayerRow(s.panel, b, 80);
        GameObject* info = Card(s.panel, "About", {0, -250}, {920, 250}, Color(1, 1, 1, 0.08f), 36, false);
        Body(info, "Text", {0, 0}, {840, 210}, d.body, 42, kWhite);
        if (d.local) {
            m->P_BoardSelection = s.panel;
            // With friends the next step is the name sheet, so this goes through the board script.
            // The computer mode below needs no names and starts play through the menu handler, as
            // the name sheet's own button does.
            kit::Button(s.panel, "OnClickOK", {0, -620}, {760, 160}, "Next: names", kit::ButtonStyle::Primary,
                        [b] { b->OnClickOK(); }, 60);
        } else {
            m->P_CompBoardSelection = s.panel;
            kit::Button(s.panel, "OnClickPlay", {0, -620}, {760, 160}, "Play", kit::ButtonStyle::Success,
                        [bh] { bh->OnClickPlay(); }, 60);
        }
    }
}

void BuildCarousel(GameObject* panel, bool fourPlayer, BoardSelectionScript* b, float y) {
    // Fully transparent, but still an image, so it can take the touches that drive the scrolling.
    GameObject* view = Card(panel, "Carousel", {0, y}, {812, 290}, Color(1, 1, 1, 0.0f), 30, false);
    BlockTouches(view);
    auto* scroll = view->Add<tw::UiScroll>();
    auto* carousel = view->Add<CustomScrollviewScript>();
    // The content's local position is its anchored position: (0, 603) shows page 0.
    GameObject* anchor = view->AddChild("Anchor");
    // The anchor cancels the content's vertical offset: -kContentY here plus kContentY on the
    // content puts the pages at the middle of the view. Both must use the same constant, or the
    // row would leave the view.
    anchor->localPosition = {0, -CustomScrollviewScript::kContentY, 0};
    GameObject* content = anchor->AddChild("gametypeView");
    content->localPosition = {0, CustomScrollviewScript::kContentY, 0};
    // One view width of 812 per page. The page array, both loops of five and kPages have to be
    // changed together when a page is added or removed.
    content->size = {812.f * CustomScrollviewScript::kPages, 290};
    scroll->content = content;
    carousel->gametypeView = content;

    struct Page {
        const char* title;
        const char* body;
    };
    const Page pages[5] = {
        {"How it works", "Pick a board and a bet. The bet leaves your coins when the match starts."},
        {"Prizes", ""},
        {"Your rivals", fourPlayer ? "Three rivals take the other colours. Each turn has a time limit."
                                   : "One rival sits across the board. Each turn has a time limit."},
        {"Captures", "Land on a rival's token to send it back to the start. Safe cells protect tokens."},
        {"Finishing", "Bring all four tokens to the end of the path. The result screen shows the order."},
    };
    for (int i = 0; i < 5; ++i) {
        // Page i is centred at 812 * i, so moving the content left by that amount brings it into
        // view. The card is 772 wide, which leaves 40 units between neighbours.
        GameObject* page = Card(content, "Page" + std::to_string(i + 1), {812.f * float(i), 0}, {772, 270},
                                     Color(1, 1, 1, 0.1f), 30, false);
        kit::Text(page, "Title", {0, 82}, {700, 70}, pages[i].title, 52, col::Gold, true);
        // Page 1 is the prize page. Its body string is empty because the amounts are separate text
        // objects that the board script can rewrite when the bet changes.
        if (i != 1) {
            Body(page, "Text", {0, -36}, {700, 150}, pages[i].body, 40, kWhite);
            continue;
        }
        // The prize page repeats what the chosen bet pays.
        if (fourPlayer) {
            kit::Text(page, "FirstLabel", {-190, 10}, {340, 50}, "1st place", 40, kWhiteSoft);
            kit::Text(page, "SecondLabel", {190, 10}, {340, 50}, "2nd place", 40, kWhiteSoft);
            b->winammountText3 = TextOf(kit::Text(page, "winammountText3", {-190, -56}, {340, 76}, "3000", 62, kWhite, true));
            b->winammountText4 = TextOf(kit::Text(page, "winammountText4", {190, -56}, {340, 76}, "1000", 62, kWhite, true));
        } else {
            kit::Text(page, "FirstLabel", {0, 10}, {700, 50}, "The winner gets", 40, kWhiteSoft);
            // In the duel form there is one prize, so winammountText4 is not assigned here; code
            // that writes it has to allow for that.
            b->winammountText3 = TextOf(kit::Text(page, "winammountText3", {0, -56}, {500, 76}, "1900", 62, kWhite, true));
        }
    }
    carousel->previousBtn = kit::IconButton(panel, "previousBtn", {-478, y}, 92, kit::icon::Arrow(false),
                                            Color(1, 1, 1, 0.16f), [carousel] { carousel->PreviousBtnClick(); });
    carousel->nextButton = kit::IconButton(panel, "nextButton", {478, y}, 92, kit::icon::Arrow(true), Color(1, 1, 1, 0.16f),
                                           [carousel] { carousel->NextBtnClick(); });
    // The carousel opens on page 0, where there is nothing to go back to.
    carousel->previousBtn->SetActive(false);

    GameObject* dotsRow = panel->AddChild("PageDots");
    // The view is 290 high, so its lower edge is 145 below y and the dots' centres sit 27 units
    // under it.
    dotsRow->localPosition = {0, y - 172, 0};
    auto* dots = dotsRow->Add<PageDots>();
    dots->carousel = carousel;
    // Dots are added in page order, so a dot's index is its page number. The middle one is at 0
    // and the outer ones at -80 and 80.
    for (int i = 0; i < 5; ++i)
        dots->dots.push_back(kit::Image(dotsRow, "Dot" + std::to_string(i + 1), {float(i - 2) * 40.f, 0}, {20, 20},
                                        tw::Art::Circle(32), kWhite)
                                 ->Get<tw::UiImage>());
}

void BuildGlobalPanels(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    // The first pass builds the duel sheet and the second the four-player sheet. Layout and bets
    // are the same; rival text and prize texts differ.
    for (int k = 0; k < 2; ++k) {
        const bool four = k == 1;
        Sheet s = MakeSheet(canvas, four ? "P_FourPlayerGlobalBoardSelection" : "P_OneOnOneGlobalBoardSelection",
                            four ? "Four Players" : "One on One", "", "OnClickBack", nullptr);
        GameObject* p = s.panel;
        auto* b = p->Add<BoardSelectionScript>();
        s.back->Get<tw::UiButton>()->AddListener([b] { b->OnClickBack(); });
        (four ? m->P_FourPlayerGlobalBoardSelection : m->P_OneOnOneGlobalBoardSelection) = p;

        // Players online: the count and its label, centred as one line.
        s.subtitle->SetActive(false);
        GameObject* online = p->AddChild("Online");
        online->localPosition = {0, 606, 0};
        kit::Image(online, "Dot", {-108, 0}, {22, 22}, tw::Art::Circle(32), col::Success);
        // The count is a separate, right-aligned text ending at 45, and the label begins at 50.
        // The count can therefore grow to the left without moving the label.
        b->playerOnlneText.push_back(
            TextOf(kit::Text(online, "playerOnlneText", {-20, 0}, {130, 60}, "0", 42, kWhite, true, tw::TextAlign::Right)));
        kit::Text(online, "Label", {175, 0}, {250, 60}, "players online", 42, kWhiteSoft, false, tw::TextAlign::Left);

        BoardRow(p, b, 490, {400, 118});
        BuildCarousel(p, four, b, 250);

        LabelLeft(p, "BetLabel", {0, 20}, "Entry bet");
        // These three amounts feed the click handlers, the button names and the script's list. The
        // labels are separate strings and must be kept in the same order.
        const int amounts[3] = {1000, 5000, 10000};
        // Numbers are written as plain digits everywhere, as the rules write them.
        const char* labels[3] = {"1000", "5000", "10000"};
        GameObject* bets[3];
        for (int i = 0; i < 3; ++i) {
            const int amount = amounts[i];
            bets[i] = Chip(p, "bet" + std::to_string(i + 1), {float(i - 1) * 310.f, -100}, {290, 130}, labels[i], "", i == 0,
                           nullptr);
            GameObject* chip = bets[i];
            // The chip is passed along so that the script knows which one to mark. Amount and chip
            // are captured by value, because the loop's variables are gone by the time the button
            // is pressed.
            chip->Get<tw::UiButton>()->AddListener([b, amount, chip] {
                b->BetButtonPressed(amount);
                b->BetButtonPressEffect(chip);
            });
            kit::Image(chip, "Coin", {-104, 0}, {46, 46}, kit::icon::Coin());
            // Makes room for the coin: the text now spans -78 to 122, just right of the coin,
            // which ends at -81.
            chip->Find("Text")->localPosition.x = 22;
            chip->Find("Text")->size.x = 200;
            kit::Text(chip, "Need", {0, -94}, {300, 44}, "", 32, kWhiteSoft)->SetActive(false);
        }
        b->betAmounts = {amounts[0], amounts[1], amounts[2]};
        b->bet1 = bets[0];
        b->bet2 = bets[1];
        b->bet3 = bets[2];
        // The first bet is the starting choice in four places that must agree: this field, the
        // chip built as chosen, the prize texts and the play button left active below.
        b->firstBetAmount = amounts[0];

        // What a win pays for the chosen bet.
        GameObject* prize = Card(p, "Prize", {0, -330}, {920, 200}, Color(1, 1, 1, 0.1f), 36, false);
        if (four) {
            kit::Text(prize, "FirstLabel", {-230, 46}, {400, 50}, "1st place wins", 40, kWhiteSoft);
            kit::Text(prize, "SecondLabel", {230, 46}, {400, 50}, "2nd place wins", 40, kWhiteSoft);
            // The starting texts are the payout for a bet of 1000: 3000 and 1000 here, 1900 in the
            // duel. The carousel's prize page starts with the same figures.
            b->winammountText1 = TextOf(kit::Text(prize, "winammountText1", {-200, -30}, {300, 84}, "3000", 70, col::Gold, true));
            b->winammountText2 = TextOf(kit::Text(prize, "winammountText2", {260, -30}, {300, 84}, "1000", 70, col::Gold, true));
            kit::Image(prize, "Coin1", {-380, -30}, {60, 60}, kit::icon::Coin());
            kit::Image(prize, "Coin2", {80, -30}, {60, 60}, kit::icon::Coin());
        } else {
            kit::Text(prize, "FirstLabel", {0, 46}, {800, 50}, "The winner gets", 40, kWhiteSoft);
            b->winammountText1 = TextOf(kit::Text(prize, "winammountText1", {40, -30}, {240, 84}, "1900", 70, col::Gold, true));
            kit::Image(prize, "Coin1", {-120, -30}, {60, 60}, kit::icon::Coin());
        }

        // One play button per bet; only the marked bet's is shown.
        GameObject* plays[3];
        for (int i = 0; i < 3; ++i) {
            const int amount = amounts[i];
            // The three buttons lie exactly on top of one another, so no more than one may be
            // active at a time. Each has its amount in its object name and in its handler.
            plays[i] = kit::Button(p, "BetForStarholdBtn_" + std::to_string(amount), {0, -580}, {760, 160},
                                   std::string("Play for ") + labels[i], kit::ButtonStyle::Success,
                                   [b, amount] { b->BetForStarholdBtn(amount); }, 60);
            plays[i]->SetActive(i == 0);
        }
        b->playForBet1 = plays[0];
        b->playForBet2 = plays[1];
        b->playForBet3 = plays[2];
        Body(p, "Rule", {0, -740}, {900, 110}, "You need more coins than the bet. It is taken when the match starts.", 38,
             kWhiteSoft);
    }
}

void BuildNamePanel(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    Button_Handler* bh = r.bh;
    Sheet s = MakeSheet(canvas, "P_NameColorSelection", "Who is playing?", "Each name needs 3 or more letters", "OnClickBack",
                        nullptr);
    GameObject* p = s.panel;
    m->P_NameColorSelection = p;
    // Two scripts share this sheet: one holds the rows, the dots and the play button, the other
    // the input fields. They are created first because the handlers below capture them.
    auto* names = p->Add<SelectNameAndColorScript>();
    auto* input = p->Add<InputManager>();
    s.back->Get<tw::UiButton>()->AddListener([names] { names->OnClickBack(); });

    // Clockwise round the board from the top-left: blue, red, green, yellow, so two
    // players sit in opposite corners as they do on the board.
    const Vec2 pos[4] = {{-235, 330}, {235, 330}, {235, -10}, {-235, -10}};
    const char* colour[4] = {"Blue", "Red", "Green", "Yellow"};
    const char* dotName[4] = {"Blue_Dot", "Red_Dot", "Green_Dot", "Yellow_Dot"};
    GameObject* rows[4];
    GameObject* dots[4];
    tw::UiInput* fields[4];
    for (int i = 0; i < 4; ++i) {
        rows[i] = Card(p, "P" + std::to_string(i + 1) + "_TextField", pos[i], {450, 300}, col::Card, 48);
        kit::Image(rows[i], "Band", {0, 118}, {450, 64}, tw::Art::RoundRect(112, 16, 8), col::Seat[i]);
        kit::Text(rows[i], "Label", {30, 118}, {330, 56}, std::string("Player ") + std::to_string(i + 1) + " · " + colour[i],
                  40, kWhite, true, tw::TextAlign::Left);
        GameObject* f = Field(rows[i], "Player" + std::to_string(i + 1), {0, -10}, "Name", false, 400);
        fields[i] = f->Get<tw::UiInput>();
        // OnValueChange takes player numbers from 1, while the arrays count from 0. The handler
        // passes just the number and not the typed text.
        const int no = i + 1;
        fields[i]->AddListener([input, no](const std::string&) { input->OnValueChange(no); });
        kit::Text(rows[i], "Seat", {0, -104}, {400, 50}, i == 0 ? "Starts the match" : "", 34, col::InkSoft);
        // The dot is a child of the sheet and not of its row, so its position adds the row's own:
        // the first is at (-415, 448), on the left of the coloured band. Hiding a row therefore
        // leaves its dot visible, and both have to be switched.
        dots[i] = kit::Image(p, dotName[i], {pos[i].x - 180, pos[i].y + 118}, {44, 44}, tw::Art::Circle(64), kWhite);
        kit::Image(dots[i], "Inner", {0, 0}, {28, 28}, tw::Art::Circle(64), col::Seat[i]);
    }
    // The arrays run in seat order, so index 0 is player 1 and blue, and index 3 is player 4 and
    // yellow. The next three groups depend on that order.
    names->P1_TextField = rows[0];
    names->P2_TextField = rows[1];
    names->P3_TextField = rows[2];
    names->P4_TextField = rows[3];
    names->Blue_Dot = dots[0];
    names->Red_Dot = dots[1];
    names->Green_Dot = dots[2];
    names->Yellow_Dot = dots[3];
    input->Player1 = fields[0];
    input->Player2 = fields[1];
    input->Player3 = fields[2];
    input->Player4 = fields[3];
    Body(p, "Hint", {0, -300}, {900, 120}, "The play button appears once every player in the match has a name of 3 or more letters.",
         38, kWhiteSoft);
    names->Btn_Play = kit::Button(p, "Btn_Play", {0, -620}, {760, 160}, "Play", kit::ButtonStyle::Success,
                                  [bh] { bh->OnClickPlay(); }, 60);
}

void BuildDialogs(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    Button_Handler* bh = r.bh;
    using kit::ButtonStyle;

    // Settings.
    {
        Dialog d = MakeDialog(canvas, "P_SettingPanel", {860, 1400}, "Settings", 610);
        m->P_SettingPanel = d.panel;
        kit::IconButton(d.card, "CloseSettingPanel", {350, 610}, 96, kit::icon::Close(), col::Neutral,
                        [bh] { bh->CloseSettingPanel(); })
            ->Find("Icon")
            ->Get<tw::UiImage>()
            ->color = col::Ink;
        struct Row {
            const char* label;
            const char* name;
            float y;
            Picture pic;
        } rows[] = {{"Sound effects", "Btn_Sound", 440, kit::icon::SoundOn()}, {"Music", "Btn_BGSound", 290, kit::icon::MusicOn()}};
        for (const Row& row : rows) {
            kit::Text(d.card, std::string(row.name) + "Label", {-130, row.y}, {460, 70}, row.label, 50, col::Ink, true,
                      tw::TextAlign::Left);
            // The row's object name decides which of the two handlers the button calls and which
            // field it is stored in, so renaming the music row here means changing this test too.
            const bool music = std::string(row.name) == "Btn_BGSound";
            GameObject* btn = kit::IconButton(d.card, row.name, {200, row.y}, 124, row.pic, col::Secondary,
                                              [bh, music] { music ? bh->OnClickBGSound() : bh->OnClickSound(); });
            kit::Text(btn, "State", {130, 0}, {110, 56}, "On", 44, col::InkSoft, true, tw::TextAlign::Left);
            (music ? bh->Btn_BGSound : bh->Btn_Sound) = btn;
        }
        // Menu and handler share one sound button. The copy must come after the loop, which is
        // what fills in the handler's field.
        m->Btn_Sound = bh->Btn_Sound;
        sharedesign::BuildSettingsChancesRow(d.card, 140);
        // The row puts its label 110 above the given height and its captions 92 below, so it takes
        // up about -20 to -222 and stays above the divider at -320.
        sharedesign::BuildSettingsShareRow(d.card, -130);
        kit::Image(d.card, "Divider", {0, -320}, {740, 3}, tw::Art::White(), col::Neutral);
        Body(d.card, "LogoutHint", {0, -390}, {740, 60}, "Log out to sign in under another name.", 38);
        kit::Button(d.card, "Logout_Btn", {0, -520}, {600, 130}, "Log out", ButtonStyle::Danger, [m] { m->Logout_Btn(); });
    }
    // Log-out confirmation.
    {
        Dialog d = MakeDialog(canvas, "P_LogoutPanel", {860, 660}, "Log out?", 230);
        m->P_LogoutPanel = d.panel;
        Body(d.card, "Text", {0, 40}, {740, 200},
             "You go back to the sign-in screen. Your name becomes Guest and your coins go back to 1000.", 42);
        kit::Button(d.card, "Logout_No", {-190, -210}, {340, 130}, "Cancel", ButtonStyle::Neutral, [m] { m->Logout_No(); });
        kit::Button(d.card, "Logout_Yes", {190, -210}, {340, 130}, "Log out", ButtonStyle::Danger, [m] { m->Logout_Yes(); });
    }
    // Information.
    {
        // Tall enough for every rule a first game meets; the text ends well above the button.
        Dialog d = MakeDialog(canvas, "Info_Panel", {960, 1800}, "How to play", 800);
        // Undoes the closed scale from MakeDialog: this dialog is hidden by its active flag
        // instead. Setting the scale alone would not show it.
        d.panel->localScale = {1, 1, 1};
        d.panel->SetActive(false);
        m->Info_Panel = d.panel;
        // The text box is 1300 high round y = 90 and so ends at -560, while the button's top edge
        // is at -715. Longer rules have to fit within that box.
        Body(d.card, "Text", {0, 90}, {860, 1300},
             "Race your four tokens from your yard to the centre: round the cross on Ludo, round the square "
             "on Isto (5x5 quick, 7x7 longer).\n\n"
             "Leaving home: only a 6 brings a token out. A 6 also earns another roll.\n\n"
             "Captures: land on a rival's token to send it back to its yard. Tokens on safe cells (stars on "
             "Ludo, crosses on Isto) cannot be captured.\n\n"
             "Locks: the padlocks round the centre keep your tokens off the final cell until you have "
             "captured a token or reached the last six cells of your path. The padlock on your yard means "
             "your last token at home waits until one of yours has finished.\n\n"
             "The end needs an exact roll: a token never goes past the final cell.\n\n"
             "Skip passes your turn before you roll. A roll that can move nothing passes by itself.\n\n"
             "Pass & Play and Vs Computer are free. One on One and Four Players cost an entry bet and pay "
             "the winners.",
             36, col::Ink, tw::TextAlign::Left);
        kit::Button(d.card, "Info_Back_Button_Preessed", {0, -780}, {500, 130}, "Got it", ButtonStyle::Primary,
                    [m] { m->Info_Back_Button_Preessed(); });
    }
    BuildSpinPanel(canvas, m);
    // Watch-video offer; its button needs video ads.
    {
        const bool videos = GoogleAdMobController::NetworkAvailable();
        Dialog d = MakeDialog(canvas, "watch_VideoPanel", {860, 660}, "Free coins", 240);
        m->watch_VideoPanel = d.panel;
        kit::Image(d.card, "Video", {0, 90}, {150, 150}, VideoPicture(), col::Success);
        Body(d.card, "Text", {0, -60}, {740, 110}, "Watch a short video and get 50 coins.", 44);
        kit::Button(d.card, "WatchVideoBtn", {190, -220}, {340, 130}, "Watch", ButtonStyle::Success, [m] { m->WatchVideoBtn(); })
            ->SetActive(videos);
        // Without video ads the Watch button is hidden and Close moves from the left to the middle
        // of the card.
        kit::Button(d.card, "CloseWatchVideoPanel", {videos ? -190.f : 0.f, -220}, {340, 130}, "Close", ButtonStyle::Neutral,
                    [m] { m->CloseWatchVideoPanel(); });
    }
    // Not enough coins.
    {
        Dialog d = MakeDialog(canvas, "notEnoughCoinPanel", {860, 760}, "Not enough coins", 280);
        m->notEnoughCoinPanel = d.panel;
        kit::Image(d.card, "Coin", {0, 140}, {130, 130}, kit::icon::Coin());
        Body(d.card, "Text", {0, -60}, {760, 230},
             "Your coins must be more than the bet. Pick a smaller bet, or earn coins with the prize wheel and the "
             "free-coins video offer.",
             42);
        kit::Button(d.card, "NotEnoughCoin_Button_Preessed", {0, -270}, {420, 130}, "OK", ButtonStyle::Primary,
                    [m] { m->NotEnoughCoin_Button_Preessed(); });
    }
    // Referral bonus.
    {
        Dialog d = MakeDialog(canvas, "referralBonusPanel", {860, 640}, "Referral bonus", 230);
        m->referralBonusPanel = d.panel;
        Body(d.card, "Text", {0, 100}, {740, 70}, "A friend used your code. You get:", 42);
        GameObject* amount = CoinPill(d.card, "Bonus", {0, -10}, {340, 100}, col::CardAlt, col::Ink, "referralBonusText");
        m->referralBonusText = TextOf(amount->Child(0));
        kit::Button(d.card, "AddRefralToUser", {0, -200}, {420, 130}, "Collect", ButtonStyle::Success,
                    [m] { m->AddRefralToUser(); });
    }
    // New version.
    {
        Dialog d = MakeDialog(canvas, "updatePanel", {860, 600}, "Update available", 210);
        m->updatePanel = d.panel;
        Body(d.card, "Text", {0, 40}, {740, 140}, "A newer version of Tumblewick is out. Update it from your app store.", 42);
        kit::Button(d.card, "UpdateGame", {190, -190}, {340, 130}, "Update", ButtonStyle::Primary, [m] { m->UpdateGame(); })
            ->SetActive(false);
        kit::Button(d.card, "EnableDisableUpdatePanel", {0, -190}, {340, 130}, "OK", ButtonStyle::Neutral,
                    [m] { m->EnableDisableUpdatePanel(false); });
    }
    // Leaderboard: the lists are filled from the account server.
    {
        Dialog d = MakeDialog(canvas, "leaderboardPanel", {900, 1500}, "Leaderboard", 660);
        m->leaderboardPanel = d.panel;
        kit::IconButton(d.card, "HideLeaderboard", {370, 660}, 96, kit::icon::Close(), col::Neutral,
                        [m] { m->HideLeaderboard(); })
            ->Find("Icon")
            ->Get<tw::UiImage>()
            ->color = col::Ink;
        const char* listNames[2] = {"topEarnerPanel", "topPlayersPanel"};
        const char* tabLabels[2] = {"Top earners", "Most games"};
        GameObject* lists[2];
        for (int i = 0; i < 2; ++i) {
            // Both lists take up the same place, so just one may be active; the first one is at
            // the start. The tabs below switch between them.
            lists[i] = Card(d.card, listNames[i], {0, -90}, {800, 1120}, col::CardAlt, 30, false);
            BlockTouches(lists[i]);
            auto* scroll = lists[i]->Add<tw::UiScroll>();
            scroll->horizontal = false;
            scroll->vertical = true;
            GameObject* content = lists[i]->AddChild(i == 0 ? "topEarnerContent" : "topPlayersContent");
            content->size = {800, 1120};
            scroll->content = content;
            (i == 0 ? m->topEarnerContent : m->topPlayersContent) = content;
            // A hidden sample row, placed beside the scroll content and not inside it, so it is
            // not one of the list's entries. Its texts have fixed child names for the number, the
            // name and the value.
            GameObject* row = Card(lists[i], i == 0 ? "CoinRowTemplate" : "GamesRowTemplate", {0, 480}, {760, 100},
                                        col::Card, 20, false);
            kit::Text(row, "noText", {-330, 0}, {80, 60}, "1", 42, col::InkSoft, true);
            kit::Text(row, "nameText", {-40, 0}, {460, 60}, "", 42, col::Ink, true, tw::TextAlign::Left);
            kit::Text(row, "coinText", {280, 0}, {180, 60}, "", 42, col::Ink, true, tw::TextAlign::Right);
            row->SetActive(false);
            kit::Text(lists[i], "Empty", {0, 0}, {700, 60}, "No entries yet", 42, col::InkSoft);
        }
        m->topEarnerPanel = lists[0];
        m->topPlayersPanel = lists[1];
        lists[1]->SetActive(false);
        for (int i = 0; i < 2; ++i) {
            GameObject* list = lists[i];
            // Each tab captures its own list and passes it to the switch method, so the handler
            // needs no index. The list's name is part of the button's name, which keeps the two
            // apart.
            kit::Button(d.card, std::string("SwitchTopPanelBtn_") + listNames[i], {float(i) * 400.f - 200.f, 540}, {380, 100},
                        tabLabels[i], i == 0 ? ButtonStyle::Secondary : ButtonStyle::Neutral,
                        [m, list] { m->SwitchTopPanelBtn(list); }, 44);
        }
    }
}

void BuildSignIn(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    using kit::ButtonStyle;
    // The whole screen starts closed, and so do the name, log-in and registration cards inside it.
    // The welcome card is left open, so it is what appears when the screen opens. To show another
    // card, both it and this panel need their scale.
    GameObject* p = Closed(FullPanel(canvas, "P_LoginPanel"));
    m->P_LoginPanel = p;
    kit::Image(p, "Logo", {0, 660}, {220, 220}, kit::icon::Crown());
    kit::Text(p, "Title", {0, 490}, {1000, 140}, "Tumblewick", 124, kWhite, true);
    kit::Text(p, "Subtitle", {0, 390}, {1000, 70}, "Ludo & Isto", 54, kWhiteSoft);

    // The sign-in choice.
    {
        GameObject* c = Card(p, "LoginSignUp_Panel", {0, -160}, {880, 560});
        m->LoginSignUp_Panel = c;
        kit::Text(c, "Title", {0, 190}, {760, 90}, "Welcome!", 70, col::Ink, true);
        Body(c, "Text", {0, 50}, {760, 150}, "Pick a name and start playing. Your coins are kept on this phone.", 44);
        kit::Button(c, "Name_Edit_Pressed", {0, -140}, {700, 160}, "Play as guest", ButtonStyle::Primary,
                    [m] { m->Name_Edit_Pressed(); }, 60);
        // Accounts and Facebook need servers that are not connected yet.
        // Below the card with a clear gap, not across its edge.
        kit::Button(c, "LoginBtn", {-180, -370}, {340, 120}, "Log in", ButtonStyle::Secondary, [m] { m->LoginBtn(); })
            ->SetActive(false);
        kit::Button(c, "SignupBtn", {180, -370}, {340, 120}, "Sign up", ButtonStyle::Neutral, [m] { m->SignupBtn(); })
            ->SetActive(false);
        kit::Button(c, "LoginWithFB", {0, -510}, {700, 120}, "Continue with Facebook", ButtonStyle::Secondary, nullptr)
            ->SetActive(false);
    }
    // Guest name.
    {
        GameObject* c = Closed(Card(p, "Enter_Name_Panel", {0, -160}, {880, 600}));
        m->Enter_Name_Panel = c;
        kit::IconButton(c, "ClearEnterNamePanel", {-360, 220}, 96, kit::icon::Back(), col::Neutral,
                        [m] { m->ClearEnterNamePanel(); })
            ->Find("Icon")
            ->Get<tw::UiImage>()
            ->color = col::Ink;
        kit::Text(c, "Title", {0, 220}, {560, 90}, "Your name", 66, col::Ink, true);
        m->Enter_Name_Field = Field(c, "Enter_Name_Field", {0, 70}, "Your name")->Get<tw::UiInput>();
        kit::Text(c, "Hint", {0, -40}, {760, 56}, "Shown on the menu and in your matches", 38, col::InkSoft);
        // One handler serves the button and the field's submit event, so both ways of confirming
        // do the same. The entered name is handled before the guest log-in starts, and that order
        // must stay.
        auto startPlaying = [m] {
            m->Enter_Name_Function();
            m->LoginGuest();
        };
        kit::Button(c, "Enter_Name_Function", {0, -180}, {700, 160}, "Start playing", ButtonStyle::Success, startPlaying,
                    60);
        m->Enter_Name_Field->onSubmit.push_back(startPlaying);
    }
    // Log-in form.
    {
        GameObject* c = Closed(Card(p, "Login_Panel", {0, -200}, {880, 720}));
        m->Login_Panel = c;
        kit::IconButton(c, "ClearLoginPanel", {-360, 280}, 96, kit::icon::Back(), col::Neutral, [m] { m->ClearLoginPanel(); })
            ->Find("Icon")
            ->Get<tw::UiImage>()
            ->color = col::Ink;
        kit::Text(c, "Title", {0, 280}, {560, 90}, "Log in", 66, col::Ink, true);
        m->Login_Email_Field = Field(c, "Login_Email_Field", {0, 120}, "E-mail")->Get<tw::UiInput>();
        m->Login_Passward_Field = Field(c, "Login_Passward_Field", {0, -20}, "Password", true)->Get<tw::UiInput>();
        kit::Button(c, "Submit_Login_Function", {0, -220}, {700, 150}, "Log in", ButtonStyle::Primary,
                    [m] { m->Submit_Login_Function(); }, 56);
    }
    // Registration form.
    {
        GameObject* c = Closed(Card(p, "Register_Panel", {0, -280}, {900, 1160}));
        m->Register_Panel = c;
        kit::IconButton(c, "ClearRegPanel", {-370, 500}, 96, kit::icon::Back(), col::Neutral, [m] { m->ClearRegPanel(); })
            ->Find("Icon")
            ->Get<tw::UiImage>()
            ->color = col::Ink;
        kit::Text(c, "Title", {0, 500}, {560, 90}, "Create account", 62, col::Ink, true);
        struct F {
            const char* name;
            const char* hint;
            bool secret;
            // A pointer to a MainMenu member lets the table say where each input is stored, so the
            // loop needs no branch per field. A new field needs one more row here and a matching
            // member.
            tw::UiInput* MainMenu::*field;
        } fs[] = {{"Reg_Username_Field", "User name", false, &MainMenu::Reg_Username_Field},
                  {"Reg_Email_Field", "E-mail", false, &MainMenu::Reg_Email_Field},
                  {"Reg_Passward_Field", "Password", true, &MainMenu::Reg_Passward_Field},
                  {"Reg_ContectNo_Field", "Contact number", false, &MainMenu::Reg_ContectNo_Field},
                  {"Reg_FirstName_Field", "First name", false, &MainMenu::Reg_FirstName_Field},
                  {"Reg_LastName_Field", "Last name", false, &MainMenu::Reg_LastName_Field},
                  {"Reg_Refcode_Field", "Referral code (optional)", false, &MainMenu::Reg_Refcode_Field}};
        // Seven fields at steps of 116 run from 370 down to -326. The last one's lower edge is at
        // -376 and the button starts at -410, so another field would need a taller card or a
        // smaller step.
        float y = 370;
        for (const F& f : fs) {
            m->*(f.field) = kit::Input(c, f.name, {0, y}, {780, 100}, f.hint, f.secret)->Get<tw::UiInput>();
            y -= 116;
        }
        kit::Button(c, "Submit_Signup_Function", {0, -480}, {700, 140}, "Sign up", ButtonStyle::Primary,
                    [m] { m->Submit_Signup_Function(); }, 56);
    }
}

void BuildQuitAndConnection(GameObject* canvas, Refs r) {
    MainMenu* m = r.menu;
    using kit::ButtonStyle;
    {
        Dialog d = MakeDialog(canvas, "Quit_Game_Panel", {860, 560}, "Leave the game?", 180);
        m->Quit_Game_Panel = d.panel;
        Body(d.card, "Text", {0, 40}, {740, 100}, "Your name and coins stay on this phone.", 42);
        kit::Button(d.card, "Quit_No", {-190, -160}, {340, 130}, "Stay", ButtonStyle::Neutral, [m] { m->Quit_No(); });
        kit::Button(d.card, "Quit_Yes", {190, -160}, {340, 130}, "Quit", ButtonStyle::Danger, [m] { m->Quit_Yes(); });
    }
    {
        Dialog d = MakeDialog(canvas, "internetInfo_Panel", {860, 660}, "No connection", 230);
        // BuildMenu passes this pointer on to the connection check, so this dialog must be built
        // before that line runs.
        m->internetInfo_Panel = d.panel;
        Body(d.card, "Text", {0, 30}, {740, 200},
             "One on One and Four Players need a network connection. Connect and try again; the other modes work offline.",
             42);
        kit::Button(d.card, "CloseInternetPanel", {0, -210}, {420, 130}, "OK", ButtonStyle::Primary,
                    [m] { m->CloseInternetPanel(); });
    }
}

void BuildLoading(GameObject* canvas, Refs r) {
    // Left open, unlike the sheets and dialogs, and added after them, so it covers the menu from
    // the first frame until it is taken away.
    GameObject* p = FullPanel(canvas, "loadingPanel");
    r.menu->loadingPanel = p;
    kit::Image(p, "Logo", {0, 260}, {300, 300}, kit::icon::Crown());
    kit::Text(p, "Title", {0, 20}, {1000, 160}, "Tumblewick", 130, kWhite, true);
    kit::Text(p, "Subtitle", {0, -110}, {1000, 80}, "Ludo & Isto", 56, kWhiteSoft);
    GameObject* spinner = kit::Image(p, "LoadingSpinner", {0, -420}, {120, 120}, kit::icon::Spinner());
    spinner->Add<LoadingAnimationScript>();
}

// Order matters here. The components come first because the builders store pointers to them and
// fill in their fields. The canvas parts then follow from back to front, as later children are
// drawn over earlier ones.
void BuildMenu(tw::Scene& scene) {
    kit::AddLongLived(scene);
    scene.Create("GoogleAdMobController")->Add<GoogleAdMobController>();
    Refs r{scene.Create("MainMenu")->Add<MainMenu>(), scene.Create("Button_Handler")->Add<Button_Handler>()};
    FBManager* facebook = kit::AddFacebook(scene);
    auto* gate = scene.Create("CheckInternet")->Add<CheckInternet>();
    scene.Create("InternetChecker")->Add<InternetChecker>();

    Button_Handler* bh = r.bh;
    bh->img_SoundOn = kit::icon::SoundOn();
    bh->img_SoundOff = kit::icon::SoundOff();
    bh->img_MusicOn = kit::icon::MusicOn();
    bh->img_MusicOff = kit::icon::MusicOff();
    // The board and token pictures use the same cache keys as the cards on the screens, so handing
    // them to the handler shares those pictures and does not draw them a second time.
    bh->OneOnOneGlobalLudoImage = LudoBoardPicture();
    bh->OneOnOneGlobalIstoImage = IstoBoardPicture(5);
    bh->twoPlayerLudoImage = SeatTokens(2, true);
    bh->threePowerLudoImage = SeatTokens(3, true);
    bh->twoPlayerIstoImage = SeatTokens(2, false);
    bh->threePowerIstoImage = SeatTokens(3, false);
    bh->fourPlayerLudoImage = SeatTokens(4, true);
    bh->fourPlayerIstoImage = SeatTokens(4, false);
    bh->FourPlayerGlobalLudoImage = FourSeatsSquare(true);
    bh->FourPlayerGlobalIstoImage = FourSeatsSquare(false);

    GameObject* canvas = kit::Canvas(scene);
    Backdrop(canvas);
    BuildMenuProper(canvas, r);
    BuildRoot(canvas, r);
    BuildLocalAndComputerPanels(canvas, r);
    BuildGlobalPanels(canvas, r);
    BuildNamePanel(canvas, r);
    BuildDialogs(canvas, r);
    BuildSignIn(canvas, r);
    BuildQuitAndConnection(canvas, r);
    BuildLoading(canvas, r);
    sharedesign::BuildShareObjects(scene, canvas);
    // Valid only from here on: the panel pointer is filled in by BuildQuitAndConnection above, and
    // an earlier copy would miss it.
    gate->internetPopup = r.menu->internetInfo_Panel;
    kit::WireFacebook(facebook, canvas);
    // Comes last, when the menu's panels and fields have been filled in by the builders above.
    accountdesign::BuildAccountParts(scene, canvas, r.menu);
}

}  // namespace

// Ties the scene name to its builder. BuildMenu has no linkage outside this source, so this line
// is the way in to everything above.
TW_SCENE("SignUpLoginScene", BuildMenu);
