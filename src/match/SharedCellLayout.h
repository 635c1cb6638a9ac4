#pragma once
#include "match/rules/BoardData.h"
#include "platform/Math.h"

class GameController;

// Where tokens that share a cell are drawn. Slots keep the usual order (the first
// of the cell's list on the right, then left, then the row above) but are measured
// in the board's own cell size, and tokens are drawn smaller where needed, so every
// token of a shared cell stays inside its cell on every board. Only drawing changes:
// a token's scale, which the rules read, is never touched.
namespace shared_cells {

// The largest scale a token takes (while it is selectable).
inline constexpr float kLargestTokenScale = 0.4f;

struct Slot {
    tw::Vec2 offset;    // from the cell's centre, world units
    float drawn = 1.f;  // the token's drawing size (1 = as created)
};

// Width of the square a cell covers: one grid square, or the whole centre of the
// Ludo board for its final cell.
float CellExtent(const tw::match::BoardData& board, int cellIndex);
// Token j of n (2..4) on an ordinary cell; n = 1 is the centre at full size.
Slot SharedSlot(const tw::match::BoardData& board, int n, int j);
// Finished tokens of `seat` on the final cell.
Slot FinalSlot(const tw::match::BoardData& board, int seat);

// Lays out every cell of the match: the hand-over's last step.
void Apply(GameController& gc);

}  // namespace shared_cells
