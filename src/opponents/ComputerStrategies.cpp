#include "opponents/ComputerStrategies.h"

namespace tw::opponents {
namespace {

using match::kTokensPerSeat;
using match::TokenState;

bool Acts(int seat, bool allowSeat0) { return seat >= 1 || (seat == 0 && allowSeat0); }

// Landing number: the 1-based path number the roll would end on.
int Landing(const TokenState& t, int dice) { return t.TokenPositionValue + dice + 1; }

}  // namespace

CellOccupancy BuildOccupancy(const MatchState& s, const BoardData& board) {
    CellOccupancy occ;
    for (int seat = 0; seat < match::kSeatCount; ++seat) {
        if (!s.b_SeatInPlay[size_t(seat)]) continue;
        for (const TokenState& t : s.TokenList[size_t(seat)])
            if (t.TokenPositionValue >= 0) occ.Add(board.TokenCellList[size_t(seat)][size_t(t.TokenPositionValue)], seat);
    }
    return occ;
}

int KillTokenAI(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0)) return -1;
    const int d = s.i_DiceValue;
    const int w = s.Winning_Position;
    const int k = CaptureSeatConstant(seat);
    const unsigned own = 1u << seat;
    for (int i = 0; i < kTokensPerSeat; ++i) {
        const TokenState& t = s.Token(seat, i);
        const int p = t.TokenPositionValue;
        const int landing = Landing(t, d);
        if (p == -1 || landing > w) continue;
        const int c = t.TokenCellNo;
        int x;
        if (c + d < w)
            x = c + d - 1;
        else if (c >= w - k)
            x = p + d - k;
        else
            continue;
        if (x < 0 || x >= board.cellCount) continue;  // no such cell: no target
        const unsigned seats = occupancy.seatMask[size_t(x)];
        if (seats == 0) continue;
        if ((seats & ~own) != 0 && !s.IsSafeNumber(landing)) return i;
    }
    return -1;
}

int MoveOutOfHome(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0) || s.i_DiceValue != 6) return -1;
    const int home = s.i_Home_Count[size_t(seat)];
    const int record = s.Player_Record[size_t(seat)];
    if (!(home >= 2 || (home == 1 && record == 2))) return -1;
    for (int i = 0; i < kTokensPerSeat; ++i)
        if (s.Token(seat, i).TokenPositionValue == -1) return i;
    return -1;
}

int MoveToWinningPosition(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0) || s.Player_Record[size_t(seat)] <= 0) return -1;
    for (int i = 0; i < kTokensPerSeat; ++i)
        if (Landing(s.Token(seat, i), s.i_DiceValue) == s.Winning_Position) return i;
    return -1;
}

int MoveTosafeToken(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0)) return -1;
    const int w = s.Winning_Position;
    for (int i = 0; i < kTokensPerSeat; ++i) {
        const TokenState& t = s.Token(seat, i);
        if (t.TokenPositionValue == -1) continue;
        const int landing = Landing(t, s.i_DiceValue);
        if (landing != w && s.IsSafeNumber(landing)) return landing > w ? -1 : i;
    }
    return -1;
}

int MoveUnsafeToken(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0) || s.safeCount == 0) return -1;
    const int w = s.Winning_Position;
    for (int i = 0; i < kTokensPerSeat; ++i) {
        const TokenState& t = s.Token(seat, i);
        const int landing = Landing(t, s.i_DiceValue);
        if (t.TokenPositionValue == -1 || landing == w) continue;
        // The first token that gets this far is the only one ever compared, and only
        // with the first safe number.
        if (t.TokenPositionValue + 1 != s.SafePositons[0]) return -1;
        return landing > w ? -1 : i;
    }
    return -1;
}

int RandomMove(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0)) return -1;
    const int w = s.Winning_Position;
    int best = -1;
    int bestPosition = -1;
    for (int i = 0; i < kTokensPerSeat; ++i) {
        const TokenState& t = s.Token(seat, i);
        if (!t.b_Selectable || Landing(t, s.i_DiceValue) > w) continue;
        if (t.TokenPositionValue > bestPosition) {
            best = i;
            bestPosition = t.TokenPositionValue;
        }
    }
    if (best < 0) return -1;
    const int landing = Landing(s.Token(seat, best), s.i_DiceValue);
    if (landing < w || (landing == w && s.Player_Record[size_t(seat)] >= 1)) return best;
    return -1;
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

ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy,
                             bool allowSeat0) {
    int t;
    if ((t = KillTokenAI(s, board, occupancy, allowSeat0)) >= 0) return {t, Strategy::KillTokenAI};
    if ((t = MoveOutOfHome(s, allowSeat0)) >= 0) return {t, Strategy::MoveOutOfHome};
    if ((t = MoveToWinningPosition(s, allowSeat0)) >= 0) return {t, Strategy::MoveToWinningPosition};
    if ((t = MoveTosafeToken(s, allowSeat0)) >= 0) return {t, Strategy::MoveTosafeToken};
    if ((t = MoveUnsafeToken(s, allowSeat0)) >= 0) return {t, Strategy::MoveUnsafeToken};
    if ((t = RandomMove(s, allowSeat0)) >= 0) return {t, Strategy::RandomMove};
    return {};
}

}  // namespace tw::opponents
