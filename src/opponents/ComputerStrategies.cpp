#include "opponents/ComputerStrategies.h"

namespace tw::opponents {

CellOccupancy BuildOccupancy(const MatchState& s, const BoardData& board) {
    CellOccupancy occ;
    for (int seat = 0; seat < match::kSeatCount; ++seat) {
        if (!s.b_SeatInPlay[size_t(seat)]) continue;
        for (const match::TokenState& t : s.TokenList[size_t(seat)])
            if (t.TokenPositionValue >= 0) occ.Add(board.TokenCellList[size_t(seat)][size_t(t.TokenPositionValue)], seat);
    }
    return occ;
}

const char* StrategyName(Strategy s) {
    switch (s) {
        case Strategy::KillTokenAI: return "KillTokenAI";
        case Strategy::MoveOutOfHome: return "MoveOutOfHome";
        case Strategy::MoveToWinningPosition: return "MoveToWinningPosition";
        case Strategy::MoveTosafeToken: return "MoveTosafeToken";
        case Strategy::MoveUnsafeToken: return "MoveUnsafeToken";
        case Strategy::RandomMove: return "RandomMove";
        case Strategy::None: break;
    }
    return "None";
}

}  // namespace tw::opponents
