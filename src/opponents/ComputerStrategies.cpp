/*
 * Precomputes, for three boards at start-up, the answers of the strategy tests for each seat, roll
 * and position, so the chain can look them up. The entries come from the same PositionFacts and
 * CaptureFacts the chain otherwise runs, so a change to those tests reaches both routes. It also
 * derives cell occupancy from token positions.
 */
#include "opponents/ComputerStrategies.h"

namespace tw::opponents {

namespace {

StrategyTable BuildStrategyTable(const BoardData& board) {
    namespace lanes = match::lanes;
    MatchState s;
    // The tests read only the path length and safe numbers from this state; positions come from
    // the loops.
    match::InitMatch(s, board, 4);
    StrategyTable t;
    // TableFor compares this address, so a copy of the board gets no table.
    t.board = &board;
    for (int seat = 0; seat < match::kSeatCount; ++seat)
        for (int d = 1; d <= 6; ++d)
            for (int q = 0; q <= board.Winning_Position; ++q) {
                // Every token alike, each with its cell's number (tokens at home have
                // none that the tests read).
                const int c = q > 0 ? board.pathCellId[size_t(seat)][size_t(q - 1)] : 0;
                detail::TokenFacts f;
                detail::PositionFacts(s, lanes::Splat(q), d, f);
                detail::CaptureFacts(s, board, seat, lanes::Splat(q), lanes::Splat(c), d, f);
                const auto bit = [](uint32_t flags, int k) { return uint64_t(lanes::Has(flags, 0) ? 1u << k : 0u); };
                // With only the target bit set and cell 17, the entry is 0x1100000020; TableFacts
                // shifts 0x20 left by 2 to get the lane flag 0x80.
                t.entry[size_t(seat)][size_t(d)][size_t(q)] =
                    bit(f.home, StrategyTable::kHome) | bit(f.exact, StrategyTable::kExact) |
                    bit(f.over, StrategyTable::kOver) | bit(f.safe, StrategyTable::kSafe) |
                    bit(f.firstSafe, StrategyTable::kFirstSafe) | bit(f.target, StrategyTable::kTarget) |
                    uint64_t(lanes::Byte(f.cells, 0)) << StrategyTable::kCellShift;
            }
    return t;
}

}  // namespace

namespace detail {
// TableFor indexes this by board kind, so the order must match.
const std::array<StrategyTable, 3> strategyTables{BuildStrategyTable(match::GetBoard(match::BoardKind::Isto5)),
                                                  BuildStrategyTable(match::GetBoard(match::BoardKind::Isto7)),
                                                  BuildStrategyTable(match::GetBoard(match::BoardKind::Ludo))};
}  // namespace detail

// Tokens of seats 0 and 2 on one cell give 0b101; tokens at home add nothing.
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
