#pragma once
// Where the square boards' pieces stand on screen. The board data keeps its own
// coordinates (cells around the origin, homes and dice around the board); the scene
// enlarges the board to most of the screen width and puts the homes and the dice in
// the four corners around it, two below and two above.
#include <array>

#include "match/rules/BoardData.h"

namespace isto_layout {

struct Layout {
    float scale = 1;                                  // board data units -> world units
    tw::match::Vec2 boardCentre{};                    // where the board's origin is drawn
    std::array<tw::match::Vec2, 4> holder{};          // token holder origins (home spots around them)
    std::array<tw::match::Vec2, 4> dice{};            // where the dice stands on each seat's turn
    std::array<tw::match::Vec2, 4> cardTop{};         // with seat cards: the top middle of each seat's card
};

// The height of a seat card on the square boards, in canvas units.
inline constexpr float kSeatCardHeight = 100.f;

// Share of the visible width the board art covers.
inline constexpr float kBoardWidthShare = 0.85f;

// The layout for an Isto board; for the Ludo board its own positions, unscaled.
// With seat cards (the global modes) each home keeps room under its pad for its
// seat's card (picture, name, timer), and the board gives up width if it must.
Layout For(const tw::match::BoardData& board, bool seatCards = false);

// The layout of the match being built: seat cards on the square boards in the
// global modes, where every seat shows a picture and a name.
bool WithSeatCards(const tw::match::BoardData& board);
inline Layout ForMatch(const tw::match::BoardData& board) { return For(board, WithSeatCards(board)); }

// A cell's (or any board point's) drawn position.
tw::match::Vec2 OnBoard(const Layout& l, tw::match::Vec2 p);

}  // namespace isto_layout
