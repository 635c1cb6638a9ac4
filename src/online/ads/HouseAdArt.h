#pragma once
#include <string>

#include "platform/Image.h"
#include "platform/Math.h"

// Pictures and texts of the house ads: the game promoting its own boards and
// modes, in the game's look (flat shapes, strong seat colours, rounded cards).
namespace house_ads {

namespace color {
inline constexpr tw::Color Backdrop = tw::Color::Hex(0x1b2350);
inline constexpr tw::Color BackdropLow = tw::Color::Hex(0x0e1330);
inline constexpr tw::Color Card = tw::Color::Hex(0xffffff);
inline constexpr tw::Color Ink = tw::Color::Hex(0x1f2544);
inline constexpr tw::Color InkSoft = tw::Color::Hex(0x5b6285);
inline constexpr tw::Color Primary = tw::Color::Hex(0xff8a1f);
inline constexpr tw::Color Secondary = tw::Color::Hex(0x3d63ff);
inline constexpr tw::Color Success = tw::Color::Hex(0x22b36b);
inline constexpr tw::Color Gold = tw::Color::Hex(0xffc83d);
inline constexpr tw::Color Seat[4] = {tw::Color::Hex(0x2f80ed), tw::Color::Hex(0xeb4d4b), tw::Color::Hex(0x27ae60),
                                      tw::Color::Hex(0xf2c12e)};
}  // namespace color

// One promotion: a board or mode of the game.
struct Promo {
    const char* title;     // "Ludo"
    const char* headline;  // one line
    const char* body;      // two short sentences
    int art;               // 0 Ludo board, 1 Isto 5x5, 2 Isto 7x7, 3 one on one, 4 four players
};
// The promotions in turn: each call gives the next one.
const Promo& NextPromo();
const Promo& PromoAt(int index);
int PromoCount();

tw::Picture PromoArt(int art);
tw::Picture Backdrop(tw::Color top, tw::Color bottom);
tw::Picture Token(int seat);
tw::Picture CloseIcon();
tw::Picture PlayIcon();

}  // namespace house_ads
