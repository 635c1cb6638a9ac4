#pragma once
// The strategies' definitions, in a header so the simulator's loop inlines them.
// Included by ComputerStrategies.h only.

namespace tw::opponents {
namespace detail {

// The tests below are written with & and selects rather than && and ifs: what a token's
// roll leads to is a coin toss to the processor, and a missed guess costs more than
// working out both sides.
inline bool Acts(int seat, bool allowSeat0) { return (seat >= 1) | ((seat == 0) & allowSeat0); }

// Landing number: the 1-based path number the roll would end on.
inline int Landing(const match::TokenState& t, int dice) { return t.TokenPositionValue + dice + 1; }

// Whether n (0..127) is a safe number, without a branch.
inline bool SafeNumber(const MatchState& s, int n) { return s.safeMask[size_t(n >> 6 & 1)] >> (n & 63) & 1u; }

// The capture search over any view of who stands where: seatsOn() makes the view
// (only when some token has a target cell) and view(x) gives the seat bitmask of the
// tokens on container cell x.
template <class MakeView>
TW_FLOW_INLINE int KillTokenSearch(const MatchState& s, const BoardData& board, bool allowSeat0, MakeView&& seatsOn) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0)) return -1;
    const int d = s.i_DiceValue;
    const int w = s.Winning_Position;
    const int k = CaptureSeatConstant(seat);
    // Target cell per token, -1 for none.
    std::array<int, match::kTokensPerSeat> target;
    bool any = false;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) {
        const match::TokenState& t = s.Token(seat, i);
        const int p = t.TokenPositionValue;
        const int c = t.TokenCellNo;
        int x = -1;
        if (p == -1 || Landing(t, d) > w)
            x = -1;
        else if (c + d < w)
            x = c + d - 1;
        else if (c >= w - k)
            x = p + d - k;
        if (x >= board.cellCount) x = -1;  // no such cell: no target
        target[size_t(i)] = x;
        any |= x >= 0;
    }
    if (!any) return -1;
    const auto view = seatsOn();
    const unsigned own = 1u << seat;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) {
        const int x = target[size_t(i)];
        if (x < 0) continue;
        const unsigned seats = view(x);
        if ((seats & ~own) != 0 && !s.IsSafeNumber(Landing(s.Token(seat, i), d))) return i;
    }
    return -1;
}

// Which seats stand on container cell x, read from the positions. Each seat's path
// meets a cell at most once, so a mask of the path indices its tokens stand on answers
// a look-up with one bit test per seat. The search only asks about the other seats,
// so the seat to move is left out. A token at home (-1) and a cell off a seat's path
// (-1) both land on bit 63, past every path, which the mask never holds.
class PositionOccupancy {
public:
    PositionOccupancy(const MatchState& s, const BoardData& board) : board_(board) {
        static_assert(match::kMaxPath < 63);
        const int own = s.i_TurnNo;
        TW_UNROLL
        for (int o = 0; o < match::kSeatCount; ++o) {
            uint64_t m = 0;
            TW_UNROLL
            for (const match::TokenState& t : s.TokenList[size_t(o)]) m |= uint64_t(1) << (t.TokenPositionValue & 63);
            const uint64_t keep = uint64_t(0) - uint64_t(s.b_SeatInPlay[size_t(o)] & (o != own));
            onPath_[size_t(o)] = m & keep & ~(uint64_t(1) << 63);
        }
    }
    unsigned operator()(int x) const {
        unsigned seats = 0;
        TW_UNROLL
        for (int o = 0; o < match::kSeatCount; ++o) {
            const int k = board_.pathIndexOfCell[size_t(o)][size_t(x + 1)];
            seats |= unsigned(onPath_[size_t(o)] >> (k & 63) & 1) << o;
        }
        return seats;
    }

private:
    const BoardData& board_;
    std::array<uint64_t, match::kSeatCount> onPath_;
};

}  // namespace detail

TW_FLOW_INLINE int KillTokenAI(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy, bool allowSeat0) {
    return detail::KillTokenSearch(s, board, allowSeat0, [&]() TW_LAMBDA_INLINE {
        return [&](int x) TW_LAMBDA_INLINE { return unsigned(occupancy.seatMask[size_t(x)]); };
    });
}

TW_FLOW_INLINE int KillTokenAI(const MatchState& s, const BoardData& board, bool allowSeat0) {
    return detail::KillTokenSearch(s, board, allowSeat0,
                                   [&]() TW_LAMBDA_INLINE { return detail::PositionOccupancy(s, board); });
}

// Each of these takes the first token that passes its test: the tests of all four are
// worked out into a bit mask and the lowest bit names the token.
namespace detail {
template <class Test>
TW_FLOW_INLINE int FirstToken(Test&& test) {
    unsigned m = 0;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) m |= unsigned(bool(test(i))) << i;
    return m ? std::countr_zero(m) : -1;
}
}  // namespace detail

TW_FLOW_INLINE int MoveOutOfHome(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0) || s.i_DiceValue != 6) return -1;
    const int home = s.i_Home_Count[size_t(seat)];
    const int record = s.Player_Record[size_t(seat)];
    if (!((home >= 2) | ((home == 1) & (record == 2)))) return -1;
    return detail::FirstToken([&](int i) TW_LAMBDA_INLINE { return s.Token(seat, i).TokenPositionValue == -1; });
}

TW_FLOW_INLINE int MoveToWinningPosition(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0) || s.Player_Record[size_t(seat)] <= 0) return -1;
    return detail::FirstToken([&](int i) TW_LAMBDA_INLINE {
        return detail::Landing(s.Token(seat, i), s.i_DiceValue) == s.Winning_Position;
    });
}

TW_FLOW_INLINE int MoveTosafeToken(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    const int w = s.Winning_Position;
    // Landing numbers of board tokens stay within 1..63.
    const int i = detail::FirstToken([&](int k) TW_LAMBDA_INLINE {
        const match::TokenState& t = s.Token(seat, k);
        const int landing = detail::Landing(t, s.i_DiceValue);
        return (t.TokenPositionValue != -1) & (landing != w) & detail::SafeNumber(s, landing);
    });
    if (i < 0) return -1;
    return detail::Landing(s.Token(seat, i), s.i_DiceValue) > w ? -1 : i;
}

TW_FLOW_INLINE int MoveUnsafeToken(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0) || s.safeCount == 0) return -1;
    const int w = s.Winning_Position;
    const int i = detail::FirstToken([&](int k) TW_LAMBDA_INLINE {
        const match::TokenState& t = s.Token(seat, k);
        return (t.TokenPositionValue != -1) & (detail::Landing(t, s.i_DiceValue) != w);
    });
    if (i < 0) return -1;
    // The first token that gets this far is the only one ever compared, and only with
    // the first safe number.
    const match::TokenState& t = s.Token(seat, i);
    if (t.TokenPositionValue + 1 != s.SafePositons[0]) return -1;
    return detail::Landing(t, s.i_DiceValue) > w ? -1 : i;
}

TW_FLOW_INLINE int RandomMove(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    const int w = s.Winning_Position;
    int best = -1;
    int bestPosition = -1;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) {
        const match::TokenState& t = s.Token(seat, i);
        const bool better = t.b_Selectable & (detail::Landing(t, s.i_DiceValue) <= w) &
                            (t.TokenPositionValue > bestPosition);
        best = better ? i : best;
        bestPosition = better ? int(t.TokenPositionValue) : bestPosition;
    }
    if (best < 0) return -1;
    const int landing = detail::Landing(s.Token(seat, best), s.i_DiceValue);
    if (landing < w || (landing == w && s.Player_Record[size_t(seat)] >= 1)) return best;
    return -1;
}


namespace detail {

template <class Capture>
TW_FLOW_INLINE ChainChoice Chain(const MatchState& s, bool allowSeat0, Capture&& capture) {
    int t;
    if ((t = capture()) >= 0) return {t, Strategy::KillTokenAI};
    if ((t = MoveOutOfHome(s, allowSeat0)) >= 0) return {t, Strategy::MoveOutOfHome};
    if ((t = MoveToWinningPosition(s, allowSeat0)) >= 0) return {t, Strategy::MoveToWinningPosition};
    if ((t = MoveTosafeToken(s, allowSeat0)) >= 0) return {t, Strategy::MoveTosafeToken};
    if ((t = MoveUnsafeToken(s, allowSeat0)) >= 0) return {t, Strategy::MoveUnsafeToken};
    if ((t = RandomMove(s, allowSeat0)) >= 0) return {t, Strategy::RandomMove};
    return {};
}

}  // namespace detail

TW_FLOW_INLINE ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy,
                             bool allowSeat0) {
    return detail::Chain(s, allowSeat0, [&]() TW_LAMBDA_INLINE { return KillTokenAI(s, board, occupancy, allowSeat0); });
}

TW_FLOW_INLINE ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, bool allowSeat0) {
    return detail::Chain(s, allowSeat0, [&]() TW_LAMBDA_INLINE { return KillTokenAI(s, board, allowSeat0); });
}

}  // namespace tw::opponents
