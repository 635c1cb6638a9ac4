#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "match/rules/BoardData.h"

// The match-state value: what GameController and the tokens hold between calls,
// without any engine object. Small fixed arrays only, so the simulator can copy and
// scan it cheaply. Per-seat fields that the game numbers 1..4 (Player1_Record..,
// i_P1_Home_Count.., p1_Eight_Increament_Value.., b_Player1Win.., Token1List..) are
// arrays indexed by seat 0..3.
// The loops over seats and tokens run four times; spelling out the unrolling keeps the
// simulator's speed the same at -O2 as at -O3.
#define TW_UNROLL _Pragma("GCC unroll 4")
// For the turn flow's steps: the simulator runs each step kind from its own copy of the
// loop, which only pays when the step is inlined into every copy.
#define TW_FLOW_INLINE inline __attribute__((always_inline))
#define TW_LAMBDA_INLINE __attribute__((always_inline))

namespace tw::match {

struct TokenState {
    int8_t TokenPositionValue = -1;         // -1 at home, else index in its seat's path; W - 1 finished
    int8_t i_TempDiceValueForMovement = 0;  // steps still to start in the current move
    uint8_t TokenCellNo = 0;                // CellUniqueID of its cell at the last turn start
    uint8_t Token_Home_Position = 0;        // home spot 1..4
    bool b_TokenKilled = false;             // this move earns another roll (left home, captured, finished)
    bool b_OnSafePosion = false;            // this move ended on a safe cell
    bool b_Temp_Killed = false;             // a capture of this move already carries its completion
    bool b_Selectable = false;              // the selection state (scale 0.4 in the scene, 0.3 when false)
    bool operator==(const TokenState&) const = default;
};
static_assert(sizeof(TokenState) == 8);

// Finishing order by seat. The display names the game shows for it are resolved from
// the mode and the names in play (WinnerListName); a seat is entered only when the
// mode gave it a name, exactly as the name list would grow.
struct FinishingOrder {
    std::array<int8_t, kSeatCount> seat{-1, -1, -1, -1};
    uint8_t count = 0;
    bool Contains(int s) const {
        for (int i = 0; i < count; ++i)
            if (seat[size_t(i)] == s) return true;
        return false;
    }
};

// Where the turn of the seat to move stands (the turn flow's phase, match/TurnFlow.h).
enum class TurnPhase : uint8_t {
    AwaitRoll,    // the seat to move has not rolled in this turn yet
    Rolled,       // the dice is rolling; the selection pass is due
    Choosing,     // the selection is shown; a touch, the automatic move or the computer picks
    Moving,       // a token walks, or its captures go home
};

// Who plays which seat, fixed when the match starts. Bit s of a mask is seat s.
struct FlowSeats {
    uint8_t decisionSeats = 0;  // after the selection pass the computer decides (else: turn skip + automatic move)
    uint8_t rollSeats = 0;      // the turn start schedules the computer's roll
    bool turnStarts = false;    // each hand-over starts the computer side's turn (cell numbers, timer bar)
    bool humanSeat0 = false;    // against the computer: seat 0 rolls by touch (and by its timer)
    bool humanAnySeat = false;  // pass-and-play: every seat rolls by touch
    // Tokens move and are selected only through the turn flow (no set-ups from outside,
    // as in the core simulator). Then between two hand-overs only the seat whose turn it was has moved
    // (captured tokens go home, where the cell numbers keep their value), so a turn
    // start refreshes the cell numbers of that one seat: the others would not change.
    bool movesOnlyByFlow = false;
    bool HumanRolls(int seat) const { return humanAnySeat || (humanSeat0 && seat == 0); }
};

struct MatchState {
    // Board facts copied at match start so the rules and strategies need no board for them.
    BoardKind board = BoardKind::Isto5;
    int Winning_Position = 0;
    std::array<uint8_t, kMaxSafe> SafePositons{};  // CellUniqueIDs; the strategies read them as plain numbers
    uint8_t safeCount = 0;
    std::array<uint64_t, 2> safeMask{};  // bit n: n is in SafePositons, for lookups without a scan
    bool IsSafeNumber(int n) const { return (unsigned(n) < 128u) & (safeMask[size_t(n >> 6 & 1)] >> (n & 63) & 1u); }

    // Seats: the stored "PLAYERS_SELECTED" and the seats it puts in play.
    int PLAYERS_SELECTED = 0;
    std::array<bool, kSeatCount> b_SeatInPlay{};

    // Turn and dice.
    int i_TurnNo = 0;
    int i_DiceValue = 0;                // the current roll, 1..6 (a static of GameController in the game)
    int i_LastDiceValue = 0;
    int i_IdenticalDiceValueCount = 0;  // sixes in a row; only a roll that is not a six clears it
    bool b_CanRollDice = false;
    bool b_IsTokenMoving = false;
    bool b_GameOver = false;

    // The turn flow's own bookkeeping.
    FlowSeats seats;
    TurnPhase phase = TurnPhase::AwaitRoll;
    uint16_t turnSerial = 0;       // raised at every hand-over; a delayed step of an earlier turn does nothing
    int8_t turnOwner = 0;          // the seat the last hand-over (or the match start) gave the turn to
    bool b_SelectionShown = false; // the selection's 0.2 s highlight has ended: selectable tokens take touches

    std::array<int8_t, kSeatCount> Player_Record{};           // 0 none, 1 captured / last six cells, 2 finished one
    std::array<int8_t, kSeatCount> i_Home_Count{};            // tokens at home at the last selection pass
    std::array<int8_t, kSeatCount> Eight_Increament_Value{};  // rolls with all four at home since the last forced six
    std::array<bool, kSeatCount> b_PlayerWin{};               // all four tokens finished
    FinishingOrder WinnerList;

    std::array<std::array<TokenState, kTokensPerSeat>, kSeatCount> TokenList{};

    // Per seat, what its tokens' positions add up to, kept by the rules' own moves
    // (MoveCoins, WalkToken, the captures of KillToken). Set-ups from outside write
    // positions directly and leave it behind, so it is read only while
    // seats.movesOnlyByFlow holds; the scans it saves run on every roll.
    struct SeatSummary {
        // The positions one up (0 at home), token i in byte i: see TokenLanes.h.
        std::array<uint32_t, kSeatCount> q{};
        std::array<int8_t, kSeatCount> home{};  // tokens at home; 0 for a seat not in play
        // Bit i: token i has moved since the seat's cell numbers were last refreshed.
        std::array<uint8_t, kSeatCount> moved{};
        // seatsOn[x], bit s: a token of seat s stands on container cell x; none for a seat
        // not in play. One byte per cell, so who stands on a cell is one load.
        std::array<uint8_t, 128> seatsOn{};
        bool OnCell(int seat, int x) const { return seatsOn[size_t(x & 127)] >> seat & 1u; }
    } summary;

    TokenState& Token(int seat, int index) { return TokenList[size_t(seat)][size_t(index)]; }
    const TokenState& Token(int seat, int index) const { return TokenList[size_t(seat)][size_t(index)]; }
};

// Match start: board facts, every token at home with its home spot (list index i ->
// spot i + 1), seat 0 to roll, records, counters and flags cleared.
void InitMatch(MatchState& s, const BoardData& board, int playersSelected);

// The four bytes of the tokens whose bits are set.
constexpr uint32_t CapturedBytes(unsigned tokens) {
    return (tokens & 1 ? 0xFFu : 0u) | (tokens & 2 ? 0xFF00u : 0u) | (tokens & 4 ? 0xFF0000u : 0u) |
           (tokens & 8 ? 0xFF000000u : 0u);
}

// The summary of one seat, or of every seat, worked out afresh from the positions
// (which tokens have moved stays as it is).
TW_FLOW_INLINE void RecountSeat(MatchState& s, const BoardData& board, int seat) {
    static_assert(kMaxCells <= 128);
    const auto& cells = board.TokenCellList[size_t(seat)];
    int home = 0;
    uint32_t q = 0;
    const bool inPlay = s.b_SeatInPlay[size_t(seat)];
    const uint8_t bit = uint8_t(1u << seat);
    for (uint8_t& on : s.summary.seatsOn) on = uint8_t(on & ~bit);
    TW_UNROLL
    for (int i = 0; i < kTokensPerSeat; ++i) {
        const int p = s.TokenList[size_t(seat)][size_t(i)].TokenPositionValue;
        const bool out = p >= 0;
        home += !out;
        q |= uint32_t(uint8_t(p + 1)) << (8 * i);
        const int x = cells[size_t(p + !out)];
        s.summary.seatsOn[size_t(x & 127)] = uint8_t(s.summary.seatsOn[size_t(x & 127)] | (bit & -int(out & inPlay)));
    }
    s.summary.q[size_t(seat)] = q;
    s.summary.home[size_t(seat)] = int8_t(inPlay ? home : 0);
}

// The summary after the captures of a landing took every token of `seat` that stood
// on container cell x home (tokens in `captured`, bit i token i).
TW_FLOW_INLINE void SummariseCaptures(MatchState& s, int seat, int x, unsigned captured) {
    auto& m = s.summary;
    m.q[size_t(seat)] &= ~CapturedBytes(captured);
    m.home[size_t(seat)] = int8_t(m.home[size_t(seat)] + std::popcount(captured));
    m.seatsOn[size_t(x & 127)] = uint8_t(m.seatsOn[size_t(x & 127)] & ~(1u << seat));
}

// The summary after one token of a seat in play went from path index `from` (-1: at
// home) to `to` (further on, or the same), without a fresh count.
TW_FLOW_INLINE void SummariseMove(MatchState& s, const BoardData& board, int seat, int token, int from, int to) {
    auto& m = s.summary;
    const auto& cells = board.TokenCellList[size_t(seat)];
    uint32_t& q = m.q[size_t(seat)];
    q += uint32_t(to - from) << (8 * token);
    m.home[size_t(seat)] = int8_t(m.home[size_t(seat)] - (from < 0));
    m.moved[size_t(seat)] = uint8_t(m.moved[size_t(seat)] | 1u << token);
    // The cell left stays taken while another token of the seat stands on it.
    const uint32_t still = q ^ (uint32_t(from + 1) * 0x01010101u);  // a zero byte: a token still there
    const bool left = (from >= 0) & ((((still & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | still | 0x7F7F7F7Fu) == 0xFFFFFFFFu);
    const int x0 = cells[size_t(from + (from < 0))];
    const int x1 = cells[size_t(to)];
    m.seatsOn[size_t(x0 & 127)] = uint8_t(m.seatsOn[size_t(x0 & 127)] & ~(unsigned(left) << seat));
    m.seatsOn[size_t(x1 & 127)] = uint8_t(m.seatsOn[size_t(x1 & 127)] | 1u << seat);
}
inline void RecountSeats(MatchState& s, const BoardData& board) {
    for (int seat = 0; seat < kSeatCount; ++seat) RecountSeat(s, board, seat);
}

}  // namespace tw::match
