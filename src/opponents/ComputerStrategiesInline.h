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

// What the strategies ask of each token of the seat to move with the current roll,
// token i in byte i of each word. The flag words hold TokenLanes' flags (0x80 in the
// byte of each token the fact holds for).
struct TokenFacts {
    uint32_t q = 0;          // positions one up (0 at home)
    uint32_t home = 0;       // at home
    uint32_t exact = 0;      // the landing is the final cell (q + roll == W)
    uint32_t over = 0;       // the landing passes the final cell
    uint32_t safe = 0;       // the landing number (q + roll) is a safe number
    uint32_t firstSafe = 0;  // q is the first safe number
    uint32_t target = 0;     // the capture search has a target cell for it
    uint32_t cells = 0;      // that target cell (container index) in each byte, 0 for none
};

// The facts that need no board, from the positions q (one up) and the roll d.
TW_FLOW_INLINE void PositionFacts(const MatchState& s, uint32_t q, int d, TokenFacts& f) {
    namespace lanes = match::lanes;
    const int w = s.Winning_Position;
    f.q = q;
    f.home = lanes::Eq(q, 0);
    f.exact = lanes::Eq(q, w - d);
    f.over = lanes::Gt(q, w - d);
    f.safe = SafeLandings(s, q, d);
    f.firstSafe = lanes::Eq(q, s.SafePositons[0]);
}

// The capture search's target cells of `seat`'s tokens from their positions q (one up)
// and cell numbers c with the roll d.
TW_FLOW_INLINE void CaptureFacts(const MatchState& s, const BoardData& board, int seat, uint32_t q, uint32_t c, int d,
                                 TokenFacts& f) {
    namespace lanes = match::lanes;
    const int w = s.Winning_Position;
    const int k = CaptureSeatConstant(seat);
    // Tokens on the board whose landing stays within the path (q = p + 1; landing q + d).
    const uint32_t onBoard = ~lanes::Eq(q, 0) & ~lanes::Gt(q, w - d) & lanes::kHigh;
    // The target cell of each token, from its cell number c: c + d - 1 while c + d < w,
    // else p + d - k (= q + d - k - 1) once c >= w - k and that is not below 0, else none.
    const uint32_t near = ~lanes::Gt(c, w - d - 1) & lanes::kHigh;
    const int below = k + 1 - d;  // q above k - d gives a far target of 0 or more
    const uint32_t far = lanes::Gt(c, w - k - 1) & ~near & lanes::Gt(q, std::max(k - d, -1));
    // The far targets' bytes, the others stood in by `below` so nothing borrows.
    const uint32_t qFar = (q & lanes::Bytes(far)) | (lanes::Splat(std::max(below, 0)) & ~lanes::Bytes(far));
    const uint32_t xFar = qFar + lanes::Splat(std::max(-below, 0)) - lanes::Splat(std::max(below, 0));
    const uint32_t x = ((c + lanes::Splat(d - 1)) & lanes::Bytes(near)) | (xFar & lanes::Bytes(far));
    f.target = onBoard & (near | far) & ~lanes::Gt(x, board.cellCount - 1);  // no such cell: no target
    f.cells = x & lanes::Bytes(f.target);
}

// The capture search over the facts and any view of who stands where: seatsOn()
// makes the view (only when some token has a target cell) and view(x) tells whether a
// token of another seat than the one to move stands on container cell x.
template <class MakeView>
TW_FLOW_INLINE int KillOverFacts(const TokenFacts& f, MakeView&& seatsOn) {
    namespace lanes = match::lanes;
    if (!f.target) return -1;
    const auto view = seatsOn();
    uint32_t hits = 0;
    if constexpr (requires { view.Flags(f.cells); }) {
        hits = view.Flags(f.cells);
    } else {
        TW_UNROLL
        for (int i = 0; i < match::kTokensPerSeat; ++i) hits |= lanes::FlagOf(i, view(lanes::Byte(f.cells, i)));
    }
    hits &= f.target;
    if (!hits) return -1;  // the common case: nothing to capture
    return lanes::First(hits & ~f.safe);
}

template <class MakeView>
TW_FLOW_INLINE int KillTokenSearch(const MatchState& s, const BoardData& board, bool allowSeat0, MakeView&& seatsOn) {
    const int seat = s.i_TurnNo;
    if (!Acts(seat, allowSeat0)) return -1;
    const int d = s.i_DiceValue;
    const uint32_t q = match::lanes::Positions(s, seat);
    TokenFacts f;
    CaptureFacts(s, board, seat, q, match::lanes::CellNumbers(s, seat), d, f);
    if (!f.target) return -1;
    f.safe = SafeLandings(s, q, d);
    return KillOverFacts(f, seatsOn);
}

// The other strategies over the facts, for the seat to move (which they act for).
TW_FLOW_INLINE int OutOfHomeOverFacts(const MatchState& s, const TokenFacts& f, int seat) {
    if (s.i_DiceValue != 6) return -1;
    const int home = s.i_Home_Count[size_t(seat)];
    const int record = s.Player_Record[size_t(seat)];
    if (!((home >= 2) | ((home == 1) & (record == 2)))) return -1;
    return match::lanes::First(f.home);
}

TW_FLOW_INLINE int ToWinningOverFacts(const MatchState& s, const TokenFacts& f, int seat) {
    if (s.Player_Record[size_t(seat)] <= 0) return -1;
    return match::lanes::First(f.exact);
}

TW_FLOW_INLINE int ToSafeOverFacts(const TokenFacts& f) {
    namespace lanes = match::lanes;
    const int i = lanes::First(~f.home & ~f.exact & f.safe);
    if (i < 0) return -1;
    return lanes::Has(f.over, i) ? -1 : i;
}

TW_FLOW_INLINE int UnsafeOverFacts(const MatchState& s, const TokenFacts& f) {
    namespace lanes = match::lanes;
    if (s.safeCount == 0) return -1;
    const int i = lanes::First(~f.home & ~f.exact & lanes::kHigh);
    if (i < 0) return -1;
    // The first token that gets this far is the only one ever compared, and only with
    // the first safe number.
    if (!lanes::Has(f.firstSafe, i)) return -1;
    return lanes::Has(f.over, i) ? -1 : i;
}

TW_FLOW_INLINE int RandomOverFacts(const MatchState& s, const TokenFacts& f, int seat) {
    namespace lanes = match::lanes;
    const int w = s.Winning_Position;
    const int d = s.i_DiceValue;
    // Selectable board tokens whose landing stays within the path; of these the most
    // advanced, the lowest index on ties: the largest key of position and reversed index.
    const uint32_t candidates = lanes::Selectable(s, seat) & ~f.home & ~f.over;
    // Each byte: position * 4 + 3 - index (positions stay below 64, so the bytes hold it).
    const uint32_t keys = ((f.q << 2) | 0x00010203u) & lanes::Bytes(candidates);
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

// The facts of the seat to move worked out from the positions and cell numbers.
TW_FLOW_INLINE TokenFacts WorkOutFacts(const MatchState& s, const BoardData& board, int seat) {
    const int d = s.i_DiceValue;
    const uint32_t q = match::lanes::Positions(s, seat);
    TokenFacts f;
    PositionFacts(s, q, d, f);
    CaptureFacts(s, board, seat, q, match::lanes::CellNumbers(s, seat), d, f);
    return f;
}

// Whether a token of another seat than the one to move stands on container cell x,
// from the positions: one bit per cell, taken from the summary when it holds.
class PositionOccupancy {
public:
    PositionOccupancy(const MatchState& s, const BoardData& board) {
        static_assert(match::kMaxCells <= 128);
        const int own = s.i_TurnNo;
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

// The same read from the seat summary, for a match whose tokens move only through the
// turn flow: one byte per cell.
class SummaryOccupancy {
public:
    explicit SummaryOccupancy(const MatchState& s) : seatsOn_(s.summary.seatsOn.data()), others_(~(1u << s.i_TurnNo)) {}
    bool operator()(int x) const { return (seatsOn_[size_t(x & 127)] & others_) != 0; }
    // The flags of the four cells in the bytes of `cells` at once: the seat bytes side
    // by side, masked, and each byte tested for anything left (seat bits stay below 0x80).
    TW_FLOW_INLINE uint32_t Flags(uint32_t cells) const {
        namespace lanes = match::lanes;
        uint32_t on = 0;
        TW_UNROLL
        for (int i = 0; i < match::kTokensPerSeat; ++i) on |= uint32_t(seatsOn_[size_t(lanes::Byte(cells, i) & 127)]) << (8 * i);
        return lanes::Gt(on & lanes::Splat(int(others_ & 0x0Fu)), 0);
    }

private:
    const uint8_t* seatsOn_;
    unsigned others_;
};

}  // namespace detail

TW_FLOW_INLINE int KillTokenAI(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy, bool allowSeat0) {
    const unsigned others = ~(1u << s.i_TurnNo);
    return detail::KillTokenSearch(s, board, allowSeat0, [&]() TW_LAMBDA_INLINE {
        return [&](int x) TW_LAMBDA_INLINE { return (occupancy.seatMask[size_t(x)] & others) != 0; };
    });
}

TW_FLOW_INLINE int KillTokenAI(const MatchState& s, const BoardData& board, bool allowSeat0) {
    if (s.seats.movesOnlyByFlow)
        return detail::KillTokenSearch(s, board, allowSeat0, [&]() TW_LAMBDA_INLINE { return detail::SummaryOccupancy(s); });
    return detail::KillTokenSearch(s, board, allowSeat0,
                                   [&]() TW_LAMBDA_INLINE { return detail::PositionOccupancy(s, board); });
}

// Positions are one up (q = p + 1, 0 at home), so a landing is q + roll.
TW_FLOW_INLINE int MoveOutOfHome(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0) || s.i_DiceValue != 6) return -1;
    detail::TokenFacts f;
    detail::PositionFacts(s, match::lanes::Positions(s, seat), s.i_DiceValue, f);
    return detail::OutOfHomeOverFacts(s, f, seat);
}

TW_FLOW_INLINE int MoveToWinningPosition(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    detail::TokenFacts f;
    detail::PositionFacts(s, match::lanes::Positions(s, seat), s.i_DiceValue, f);
    return detail::ToWinningOverFacts(s, f, seat);
}

TW_FLOW_INLINE int MoveTosafeToken(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    detail::TokenFacts f;
    detail::PositionFacts(s, match::lanes::Positions(s, seat), s.i_DiceValue, f);
    return detail::ToSafeOverFacts(f);
}

TW_FLOW_INLINE int MoveUnsafeToken(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    detail::TokenFacts f;
    detail::PositionFacts(s, match::lanes::Positions(s, seat), s.i_DiceValue, f);
    return detail::UnsafeOverFacts(s, f);
}

TW_FLOW_INLINE int RandomMove(const MatchState& s, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return -1;
    detail::TokenFacts f;
    detail::PositionFacts(s, match::lanes::Positions(s, seat), s.i_DiceValue, f);
    return detail::RandomOverFacts(s, f, seat);
}

namespace detail {

// ComputerAIMovement's chain over the facts: the first strategy that picks a token decides.
template <class MakeView>
TW_FLOW_INLINE ChainChoice Chain(const MatchState& s, const TokenFacts& f, int seat, MakeView&& seatsOn) {
    int t;
    if ((t = KillOverFacts(f, seatsOn)) >= 0) return {t, Strategy::KillTokenAI};
    if ((t = OutOfHomeOverFacts(s, f, seat)) >= 0) return {t, Strategy::MoveOutOfHome};
    if ((t = ToWinningOverFacts(s, f, seat)) >= 0) return {t, Strategy::MoveToWinningPosition};
    if ((t = ToSafeOverFacts(f)) >= 0) return {t, Strategy::MoveTosafeToken};
    if ((t = UnsafeOverFacts(s, f)) >= 0) return {t, Strategy::MoveUnsafeToken};
    if ((t = RandomOverFacts(s, f, seat)) >= 0) return {t, Strategy::RandomMove};
    return {};
}

// The facts of the seat to move read from the board's table (see TableFor).
TW_FLOW_INLINE TokenFacts TableFacts(const MatchState& s, const StrategyTable& table, int seat) {
    namespace lanes = match::lanes;
    const auto& row = table.entry[size_t(seat & 3)][size_t(s.i_DiceValue & 7)];
    const uint32_t q = s.summary.q[size_t(seat)];
    TokenFacts f;
    uint64_t both = 0;
    TW_UNROLL
    for (int i = 0; i < match::kTokensPerSeat; ++i) both |= row[size_t(lanes::Byte(q, i) & 63)] << (8 * i);
    const uint32_t packed = uint32_t(both);
    f.cells = uint32_t(both >> StrategyTable::kCellShift);
    f.q = q;
    f.home = packed << (7 - StrategyTable::kHome) & lanes::kHigh;
    f.exact = packed << (7 - StrategyTable::kExact) & lanes::kHigh;
    f.over = packed << (7 - StrategyTable::kOver) & lanes::kHigh;
    f.safe = packed << (7 - StrategyTable::kSafe) & lanes::kHigh;
    f.firstSafe = packed << (7 - StrategyTable::kFirstSafe) & lanes::kHigh;
    f.target = packed << (7 - StrategyTable::kTarget) & lanes::kHigh;
    return f;
}

// The facts of the seat to move: from the board's table while it holds, else worked out.
TW_FLOW_INLINE TokenFacts FactsFor(const MatchState& s, const BoardData& board, int seat) {
    const StrategyTable* table = TableFor(s, board);
    return table ? TableFacts(s, *table, seat) : WorkOutFacts(s, board, seat);
}

}  // namespace detail

TW_FLOW_INLINE ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy,
                             bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return {};
    const unsigned others = ~(1u << seat);
    return detail::Chain(s, detail::WorkOutFacts(s, board, seat), seat, [&]() TW_LAMBDA_INLINE {
        return [&](int x) TW_LAMBDA_INLINE { return (occupancy.seatMask[size_t(x)] & others) != 0; };
    });
}

TW_FLOW_INLINE ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!detail::Acts(seat, allowSeat0)) return {};
    if (s.seats.movesOnlyByFlow)
        return detail::Chain(s, detail::FactsFor(s, board, seat), seat,
                             [&]() TW_LAMBDA_INLINE { return detail::SummaryOccupancy(s); });
    return detail::Chain(s, detail::WorkOutFacts(s, board, seat), seat,
                         [&]() TW_LAMBDA_INLINE { return detail::PositionOccupancy(s, board); });
}

TW_FLOW_INLINE ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, const StrategyTable* table,
                                            bool allowSeat0) {
    const int seat = s.i_TurnNo;
    if (!table) return RunStrategyChain(s, board, allowSeat0);
    if (!detail::Acts(seat, allowSeat0)) return {};
    return detail::Chain(s, detail::TableFacts(s, *table, seat), seat,
                         [&]() TW_LAMBDA_INLINE { return detail::SummaryOccupancy(s); });
}

TW_FLOW_INLINE const StrategyTable* TableFor(const MatchState& s, const BoardData& board) {
    // The turn starts refresh the cell numbers of every seat in play at these counts.
    const StrategyTable& table = StrategyTables()[size_t(board.kind) % 3];
    const bool holds = s.seats.movesOnlyByFlow && s.PLAYERS_SELECTED >= 2 && s.PLAYERS_SELECTED <= 4 &&
                       table.board == &board;
    return holds ? &table : nullptr;
}

}  // namespace tw::opponents
