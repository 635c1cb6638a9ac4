#include "match/SharedCellLayout.h"

#include <algorithm>

#include "match/BoardArt.h"
#include "match/CellController.h"
#include "match/GameController.h"
#include "match/TokenController.h"
#include "platform/GameObject.h"

namespace shared_cells {

namespace {

// Slot offsets as a share of the cell: tokens may overlap a little, like a stack,
// which leaves them larger than four separate quarters would.
constexpr float kSlotShare = 0.22f;
constexpr float kFinalShare = 0.25f;
constexpr float kMargin = 0.98f;

// The drawing size that keeps a token at `offset` inside a cell of `extent`.
float FitDrawn(float extent, float offset) {
    const float room = (extent * 0.5f - offset) * 2.f * kMargin;  // widest token that fits
    return std::min(1.f, room / (tw::match::kTokenDrawSize / 0.3f * kLargestTokenScale));
}

// The usual offset where a full-size token still fits the cell there, else a share
// of the cell.
float OffsetFor(float usual, float share, float extent) {
    return FitDrawn(extent, usual) >= 1.f ? usual : share * extent;
}

void Draw(TokenController* t, Slot s) {
    tw::GameObject* o = t->gameObject();
    o->localPosition = {s.offset.x, s.offset.y, 0};
    o->size = {s.drawn, s.drawn};
    if (tw::GameObject* m = t->Marker()) m->size = {boardart::kMarkerSize * s.drawn, boardart::kMarkerSize * s.drawn};
}

void Restore(TokenController* t) {
    tw::GameObject* o = t->gameObject();
    if (o->size.x == 1.f) return;
    o->size = {1, 1};
    if (tw::GameObject* m = t->Marker()) m->size = {boardart::kMarkerSize, boardart::kMarkerSize};
}

}  // namespace

float CellExtent(const tw::match::BoardData& board, int cellIndex) {
    if (board.kind == tw::match::BoardKind::Ludo && cellIndex == board.FinalCellIndex()) return 3 * board.cellSize;
    return board.cellSize;
}

Slot SharedSlot(const tw::match::BoardData& board, int n, int j) {
    if (n <= 1) return {{0, 0}, 1.f};
    const float o = OffsetFor(tw::match::kSharedCellOffset, kSlotShare, board.cellSize);
    static constexpr tw::Vec2 kSigns[5][4] = {
        {}, {{0, 0}}, {{1, 0}, {-1, 0}}, {{1, -1}, {-1, -1}, {1, 1}}, {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}},
    };
    const tw::Vec2 sign = kSigns[std::clamp(n, 0, 4)][std::clamp(j, 0, 3)];
    return {{sign.x * o, sign.y * o}, FitDrawn(board.cellSize, o)};
}

Slot FinalSlot(const tw::match::BoardData& board, int seat) {
    const float extent = CellExtent(board, board.FinalCellIndex());
    const float f = OffsetFor(tw::match::kFinalCellOffset, kFinalShare, extent);
    static constexpr tw::Vec2 kDir[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const tw::Vec2 d = kDir[seat & 3];
    return {{d.x * f, d.y * f}, FitDrawn(extent, f)};
}

void Apply(GameController& gc) {
    if (!gc.G_Cells || gc.G_Cells->ChildCount() == 0 || !gc.board) return;
    const tw::match::BoardData& board = *gc.board;
    tw::GameObject* const finalObject = gc.G_Cells->Child(gc.G_Cells->ChildCount() - 1);
    // The cells tokens stand on, each once: only they can need a layout.
    struct Stand {
        CellController* cell;
        size_t tokens;
        bool laid;  // an ordinary cell of the board (not the final one)
    };
    Stand stands[16];
    size_t standCount = 0;
    // Tokens on no shared cell (at home, walking, alone) are drawn at full size.
    for (const auto& seatTokens : gc.TokenLists)
        for (TokenController* t : seatTokens) {
            CellController* cell = t->CurrentCell();
            size_t n = 0;
            if (cell) {
                size_t i = 0;
                while (i < standCount && stands[i].cell != cell) ++i;
                if (i == standCount && standCount < std::size(stands)) {
                    tw::GameObject* o = cell->gameObject();
                    stands[standCount++] = {cell, cell->TokenCount(), o->parent() == gc.G_Cells && o != finalObject};
                }
                n = i < standCount ? stands[i].tokens : cell->TokenCount();
            }
            if (n < 2) Restore(t);
        }
    for (size_t i = 0; i < standCount; ++i) {
        if (!stands[i].laid) continue;
        TokenController* tokens[4];
        const size_t n = stands[i].cell->CopyTokens(tokens, 4);
        if (n == 0 || n > 4) continue;  // five or more keep where they are
        for (size_t j = 0; j < n; ++j)
            if (tokens[j]->TokenPositionValue + 1 < gc.Winning_Position) Draw(tokens[j], SharedSlot(board, int(n), int(j)));
    }
    CellController* finalCell = gc.FinalCell();
    for (int seat = 0; seat < 4; ++seat) {
        if (!gc.SeatInPlay(seat)) continue;
        for (TokenController* t : gc.TokenLists[size_t(seat)])
            if (t->TokenPositionValue == gc.Winning_Position - 1 && finalCell && t->CurrentCell() == finalCell)
                Draw(t, FinalSlot(board, seat));
    }
}

}  // namespace shared_cells
