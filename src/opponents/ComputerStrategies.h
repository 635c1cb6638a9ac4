#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "match/rules/BoardData.h"
#include "match/rules/MatchRules.h"
#include "match/rules/MatchState.h"
#include "match/rules/TokenLanes.h"

// The computer player's move choice as plain functions: the six strategies and the
// chain that tries them in order. Each returns the list index of the token of the seat
// to move (i_TurnNo) that it would move with the current roll, or -1. None of them
// changes the state: the caller makes the move (BeginMove + MoveCoins) and sets its
// b_MovementDone. They act for seats 1..3; `allowSeat0` lets seat 0 use them too, as
// the simulator does for every seat.
namespace tw::opponents {

using match::BoardData;
using match::MatchState;

// Which seats have a token standing on each cell of the board container (bit s for
// seat s). The scene fills it from the cells' token lists (a token's seat is its
// TokenNo); without a scene, BuildOccupancy derives it from the positions, since at a
// decision every token on the board stands on its path cell.
struct CellOccupancy {
    std::array<uint8_t, match::kMaxCells> seatMask{};
    void Add(int cellIndex, int seat) { seatMask[size_t(cellIndex)] |= uint8_t(1u << seat); }
};
CellOccupancy BuildOccupancy(const MatchState& s, const BoardData& board);

// The capture search's seat constant k: 2, 4, 6 for seats 1, 2, 3 (and 0 for seat 0
// when it is allowed to play, continuing the same pattern).
constexpr int CaptureSeatConstant(int seat) { return 2 * seat; }

// A token whose target cell holds a token of another seat, the landing number not a
// safe number. The target comes from TokenCellNo (refreshed at the turn start) and the
// roll, not from the path; an index outside G_Cells means no target cell.
int KillTokenAI(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy, bool allowSeat0 = false);
// The same search reading who stands on a cell straight from the positions (what
// BuildOccupancy would give), for callers without a scene.
int KillTokenAI(const MatchState& s, const BoardData& board, bool allowSeat0 = false);
// On a six, the first token at home, unless the home lock holds (one token at home
// and a record below 2).
int MoveOutOfHome(const MatchState& s, bool allowSeat0 = false);
// The first token landing exactly on the final cell, once the record is above 0.
int MoveToWinningPosition(const MatchState& s, bool allowSeat0 = false);
// The first board token whose landing number is a safe number (and not the final
// cell); -1 if that token would pass the final cell.
int MoveTosafeToken(const MatchState& s, bool allowSeat0 = false);
// The first board token not landing on the final cell, if it stands on the first safe
// number (only that one comparison can succeed).
int MoveUnsafeToken(const MatchState& s, bool allowSeat0 = false);
// The most advanced selectable token (lowest index on ties), if its move is allowed.
// Deterministic despite the name.
int RandomMove(const MatchState& s, bool allowSeat0 = false);

enum class Strategy : uint8_t {
    KillTokenAI,
    MoveOutOfHome,
    MoveToWinningPosition,
    MoveTosafeToken,
    MoveUnsafeToken,
    RandomMove,
    None,  // nothing moved: the caller runs Turn_Skip
};
const char* StrategyName(Strategy s);

struct ChainChoice {
    int token = -1;
    Strategy by = Strategy::None;
};

// ComputerAIMovement's chain: the first strategy that picks a token decides. The game
// over and finished-seat tests come before it (the caller's: no move / Turn_Skip).
ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, const CellOccupancy& occupancy,
                             bool allowSeat0 = false);
ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, bool allowSeat0 = false);

// Per board, what the strategies ask of one token of a seat, by roll and position one
// up, for a token whose cell number is its cell's (as the turn starts leave them while
// only the turn flow moves tokens). Worked out once per board by the same tests the
// chain runs otherwise, so the chain reads four entries instead of redoing them.
struct StrategyTable {
    // The bits of an entry's low byte; byte 4 holds the capture target cell, so four
    // entries shifted into their token's byte and or-ed give the flags in the low word
    // and the cells in the high one.
    static constexpr int kHome = 0, kExact = 1, kOver = 2, kSafe = 3, kFirstSafe = 4, kTarget = 5;
    static constexpr int kCellShift = 32;
    // entry[seat][roll][q] (rows 0 and 7 unused, so a roll is masked, not divided); positions stay below 64.
    std::array<std::array<std::array<uint64_t, 64>, 8>, match::kSeatCount> entry{};
    const BoardData* board = nullptr;  // the board it was worked out for
};
static_assert(match::kMaxPath < 64);
namespace detail {
extern const std::array<StrategyTable, 3> strategyTables;  // by BoardKind, built at start-up
}
inline const std::array<StrategyTable, 3>& StrategyTables() { return detail::strategyTables; }

// The board's table when it holds for every decision of the match (tokens moved only
// by the turn flow, a seat count whose turn starts refresh every seat in play, one of
// the three boards), else none. It stays so for the whole match.
const StrategyTable* TableFor(const MatchState& s, const BoardData& board);
// The chain reading the facts from `table` (TableFor's answer; none: worked out).
ChainChoice RunStrategyChain(const MatchState& s, const BoardData& board, const StrategyTable* table,
                             bool allowSeat0 = false);

}  // namespace tw::opponents

#include "opponents/ComputerStrategiesInline.h"
