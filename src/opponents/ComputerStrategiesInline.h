#pragma once
// The strategies' definitions, in a header so the simulator's loop inlines them.
// Included by ComputerStrategies.h only.

namespace tw::opponents {
namespace detail {

// The tests below are written with & and selects rather than && and ifs: what a token's
// roll leads to is a coin toss to the processor, and a missed guess costs more than
// working out both sides.
inline bool Acts(int seat, bool allowSeat0) { return (seat >= 1) | ((seat == 0) & allowSeat0); }

// Whether n is a safe number, without a branch. The strategies ask only about landing
// numbers, which stay below 64 on every board: one word of the mask holds them.
static_assert(match::kMaxPath + 6 < 64);
inline bool SafeNumber(const MatchState& s, int n) { return s.safeMask[0] >> (n & 63) & 1u; }

// Flags of the tokens whose landing (one up position + roll) is a safe number.
TW_FLOW_INLINE uint32_t SafeLandings(const MatchState& s, uint32_t q, int d) {
    uint32_t m = 0;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) m |= match::lanes::FlagOf(i, SafeNumber(s, match::lanes::Byte(q, i) + d));
    return m;
}

// The capture search over any view of who stands where: seatsOn() makes the view
// (only when some token has a target cell) and view(x) tells whether a token of another
// seat than the one to move stands on container cell x.
template <class MakeView>
TW_FLOW_INLINE int KillTokenSearch(const MatchState& s, const BoardData& board, bool allowSeat0, MakeView&& seatsOn) {
    namespace lanes = match::lanes;
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0)) return -1;
    const int d = s.i_DiceValue;
    const int w = s.Winning_Position;
    const int k = CaptureSeatConstant(seat);
    // Tokens on the board whose landing stays within the path (q = p + 1; landing q + d).
    const uint32_t q = lanes::Positions(s, seat);
    const uint32_t onBoard = ~lanes::Eq(q, 0) & ~lanes::Gt(q, w - d) & lanes::kHigh;
    // The target cell of each token, from its cell number c: c + d - 1 while c + d < w,
    // else p + d - k (= q + d - k - 1) once c >= w - k and that is not below 0, else none.
    const uint32_t c = lanes::CellNumbers(s, seat);
    const uint32_t near = ~lanes::Gt(c, w - d - 1) & lanes::kHigh;
    const int below = k + 1 - d;  // q above k - d gives a far target of 0 or more
    const uint32_t far = lanes::Gt(c, w - k - 1) & ~near & lanes::Gt(q, std::max(k - d, -1));
    // The far targets' bytes, the others stood in by `below` so nothing borrows.
    const uint32_t qFar = (q & lanes::Bytes(far)) | (lanes::Splat(std::max(below, 0)) & ~lanes::Bytes(far));
    const uint32_t xFar = qFar + lanes::Splat(std::max(-below, 0)) - lanes::Splat(std::max(below, 0));
    const uint32_t x = ((c + lanes::Splat(d - 1)) & lanes::Bytes(near)) | (xFar & lanes::Bytes(far));
    const uint32_t targets = onBoard & (near | far) & ~lanes::Gt(x, board.cellCount - 1);  // no such cell: no target
    if (!targets) return -1;
    const auto view = seatsOn();
    const uint32_t cells = x & lanes::Bytes(targets);  // a token without a target asks about cell 0
    uint32_t hits = 0;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) hits |= lanes::FlagOf(i, view(lanes::Byte(cells, i)));
    hits &= targets;
    if (!hits) return -1;  // the common case: nothing to capture, no safe test needed
    return lanes::First(hits & ~SafeLandings(s, q, d));
}

// Whether a token of another seat than the one to move stands on container cell x,
// from the positions: one bit per cell, taken from the summary when it holds.
class PositionOccupancy {
public:
    PositionOccupancy(const MatchState& s, const BoardData& board) {
        static_assert(match::kMaxCells <= 128);
        const int own = s.i_TurnNo;
        if (s.seats.movesOnlyByFlow) {
            // The three seats after the one to move, whichever that is.
            TW_UNROLL
            for (int step = 1; step < match::kSeatCount; ++step) {
                const auto& cells = s.summary.onCell[size_t((own + step) & 3)];
                others_[0] |= cells[0];
                others_[1] |= cells[1];
            }
            return;
        }
        TW_UNROLL
        for (int o = 0; o < match::kSeatCount; ++o) {
            if (o == own || !s.b_SeatInPlay[size_t(o)]) continue;
            for (const match::TokenState& t : s.TokenList[size_t(o)]) {
                const int p = t.TokenPositionValue;
                if (p < 0) continue;
                const int x = board.TokenCellList[size_t(o)][size_t(p)];
                others_[size_t(x >> 6)] |= uint64_t(1) << (x & 63);
            }
        }
    }
    bool operator()(int x) const { return others_[size_t(x >> 6 & 1)] >> (x & 63) & 1u; }

private:
    std::array<uint64_t, 2> others_{};
};

}  // namespace detail

TW_FLOW_INLINE int KillTokenAI(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy, bool allowSeat0) {
    const unsigned others = ~(1u << s.i_TurnNo);
    return detail::KillTokenSearch(s, board, allowSeat0, [&]() TW_LAMBDA_INLINE {
        return [&](int x) TW_LAMBDA_INLINE { return (occupancy.seatMask[size_t(x)] & others) != 0; };
    });
}

TW_FLOW_INLINE int KillTokenAI(const MatchState& s, const BoardData& board, bool allowSeat0) {
    return detail::KillTokenSearch(s, board, allowSeat0,
                                   [&]() TW_LAMBDA_INLINE { return detail::PositionOccupancy(s, board); });
}

// Positions below are one up (q = p + 1, 0 at home), so a landing is q + roll.
TW_FLOW_INLINE int MoveOutOfHome(const MatchState& s, bool allowSeat0) {
    namespace lanes = match::lanes;
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0) || s.i_DiceValue != 6) return -1;
    const int home = s.i_Home_Count[size_t(seat)];
    const int record = s.Player_Record[size_t(seat)];
    if (!((home >= 2) | ((home == 1) & (record == 2)))) return -1;
    return lanes::First(lanes::Eq(lanes::Positions(s, seat), 0));
}

TW_FLOW_INLINE int MoveToWinningPosition(const MatchState& s, bool allowSeat0) {
    namespace lanes = match::lanes;
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0) || s.Player_Record[size_t(seat)] <= 0) return -1;
    return lanes::First(lanes::Eq(lanes::Positions(s, seat), s.Winning_Position - s.i_DiceValue));
}

TW_FLOW_INLINE int MoveTosafeToken(const MatchState& s, bool allowSeat0) {
    namespace lanes = match::lanes;
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    const int w = s.Winning_Position;
    const int d = s.i_DiceValue;
    const uint32_t q = lanes::Positions(s, seat);
    const int i = lanes::First(~lanes::Eq(q, 0) & ~lanes::Eq(q, w - d) & detail::SafeLandings(s, q, d));
    if (i < 0) return -1;
    return lanes::Has(lanes::Gt(q, w - d), i) ? -1 : i;
}

TW_FLOW_INLINE int MoveUnsafeToken(const MatchState& s, bool allowSeat0) {
    namespace lanes = match::lanes;
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0) || s.safeCount == 0) return -1;
    const int w = s.Winning_Position;
    const int d = s.i_DiceValue;
    const uint32_t q = lanes::Positions(s, seat);
    const int i = lanes::First(~lanes::Eq(q, 0) & ~lanes::Eq(q, w - d) & lanes::kHigh);
    if (i < 0) return -1;
    // The first token that gets this far is the only one ever compared, and only with
    // the first safe number.
    if (lanes::Byte(q, i) != s.SafePositons[0]) return -1;
    return lanes::Has(lanes::Gt(q, w - d), i) ? -1 : i;
}

TW_FLOW_INLINE int RandomMove(const MatchState& s, bool allowSeat0) {
    namespace lanes = match::lanes;
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    const int w = s.Winning_Position;
    const int d = s.i_DiceValue;
    const uint32_t q = lanes::Positions(s, seat);
    // Selectable board tokens whose landing stays within the path; of these the most
    // advanced, the lowest index on ties: the largest key of position and reversed index.
    const uint32_t candidates = lanes::Selectable(s, seat) & ~lanes::Eq(q, 0) & ~lanes::Gt(q, w - d);
    // Each byte: position * 4 + 3 - index (positions stay below 64, so the bytes hold it).
    const uint32_t keys = ((q << 2) | 0x00010203u) & lanes::Bytes(candidates);
    int key = 0;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) {
        const int k = lanes::Byte(keys, i);
        key ^= (key ^ k) & -int(k > key);  // the larger, without a branch
    }
    if (key == 0) return -1;
    const int best = 3 - (key & 3);
    const int landing = (key >> 2) + d;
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
