/*
 * Picks a board's constant table by kind or name and turns home positions into world points.
 */
#include "match/rules/BoardData.h"

namespace tw::match {

const BoardData& GetBoard(BoardKind kind) {
    switch (kind) {
        case BoardKind::Isto5: return kIsto5Board;
        case BoardKind::Isto7: return kIsto7Board;
        case BoardKind::Ludo: break;
    }
    // Ludo leaves the switch to end here, as would a value outside the enum.
    return kLudoBoard;
}

const char* BoardName(BoardKind kind) { return GetBoard(kind).name; }

std::optional<BoardKind> ParseBoardName(std::string_view name) {
    for (BoardKind k : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo})
        if (name == GetBoard(k).name) return k;
    return std::nullopt;
}

// On isto5, seat 0's position 1 is (-1.0 + 0.4, -2.35 + 0.6) = (-0.6, -1.75).
Vec2 HomeSpotWorld(const BoardData& board, int seat, int homePosition) {
    const Vec2 holder = board.tokenHolder[size_t(seat & 3)];
    const Vec2 local = kHomeSpots[size_t((homePosition - 1) & 3)];
    return Vec2{holder.x + local.x, holder.y + local.y};
}

}  // namespace tw::match
