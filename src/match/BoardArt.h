#pragma once
#include "match/rules/BoardData.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"

// Pictures of the match, drawn once at start-up and shared: the three boards, the
// Isto home pads, tokens with their selection marker, dice faces, crowns, place
// badges, locks and turn markers. Everything is procedural so the repository carries
// no binary art. Sizes in world units are given where a picture has a fixed extent.
namespace boardart {

// Seat colours, 0 Blue, 1 Red, 2 Green, 3 Yellow (the same hues the menus use).
inline constexpr tw::Color kSeat[4] = {tw::Color::Hex(0x2f80ed), tw::Color::Hex(0xeb4d4b), tw::Color::Hex(0x27ae60),
                                       tw::Color::Hex(0xf2c12e)};
inline constexpr tw::Color kSeatDark[4] = {tw::Color::Hex(0x1c5bb5), tw::Color::Hex(0xb3302f), tw::Color::Hex(0x1b7f45),
                                           tw::Color::Hex(0xc4940f)};
inline constexpr tw::Color kSeatLight[4] = {tw::Color::Hex(0xd6e6fc), tw::Color::Hex(0xfbd9d8), tw::Color::Hex(0xd3f0df),
                                            tw::Color::Hex(0xfcf0c7)};

// The board plate with its cells, safe marks and (Ludo) home corners and centre.
tw::Picture Board(const tw::match::BoardData& board);
// World units across the board picture (the grid plus its rim).
float BoardWorldSize(const tw::match::BoardData& board);

// An Isto home area: a seat-coloured pad with the four home spots.
tw::Picture HomePad(int seat);
inline constexpr float kIstoHomePadSize = 1.2f;
// Centre of a seat's home area from its holder origin (the spots sit 0.2 above it).
inline constexpr tw::Vec2 kHomeCentreOffset{0.0f, 0.2f};

// A token seen from above, filling a 1 x 1 world unit square at scale 1.
tw::Picture Token(int seat);
// The selection marker ring drawn around a selectable token.
tw::Picture Marker();
inline constexpr float kMarkerSize = 1.5f;  // in token units

// Dice faces 1..6 (white with pips) and the pad the dice rests on.
tw::Picture DiceFace(int face);
tw::Picture DicePad();

tw::Picture Crown(bool big);
// Place badge 0, 1, 2: a gold, silver or bronze medal with its number.
tw::Picture Badge(int place);
// Padlock in a seat colour, for the finishing and home locks.
tw::Picture Lock(int seat, bool homeLock);
// A soft glowing rounded frame around the home of the seat to move.
tw::Picture TurnMarker();

}  // namespace boardart

// Keeps a picture gently alive: pulses its scale and opacity and can spin, for the
// selection marker and the turn markers, in steps of its own beat. Purely visual;
// no rule reads it.
class ArtPulse : public tw::Component {
public:
    ArtPulse() { looksOnly = true; }
    float period = 1.1f;        // seconds per pulse
    float scaleAmount = 0.06f;  // +- share of the base scale
    float alphaLow = 0.55f;     // opacity at the bottom of the pulse
    float spinDegPerSecond = 0;
    // Steps per second: a slow glow reads as smooth at a fraction of the display's
    // refresh, and each step is a redraw.
    float stepsPerSecond = 30;
    void Start() override;
    void Update() override;

private:
    tw::Vec3 baseScale_{1, 1, 1};
    float baseAlpha_ = 1;
    float baseAngle_ = 0;
    double t_ = 0;  // seconds shown so far
};
