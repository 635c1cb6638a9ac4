#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "match/rules/BoardData.h"
#include "match/DiceRecord.h"
#include "match/rules/MatchState.h"

// Each seat's chance to finish first, estimated by playing the rest of the match many
// times from a position with the computer player's own strategy chain on every seat,
// through the same rule functions the core simulator runs. The playouts draw from a
// random source of their own: they never see the match's coming dice.
namespace tw::opponents {

class PlayoutPool;

struct ChanceEstimate {
    std::array<double, 4> chance{};  // share of playouts each seat finished first (0..1)
    std::array<int, 4> wins{};
    int playouts = 0;
    int undecided = 0;       // playouts stopped by the roll cap
    bool decided = false;    // a seat has finished already: its chance is 1
    bool cancelled = false;  // stopped early: not an estimate
    // Half-width of the 95% interval of a seat's chance (normal approximation).
    double Interval(int seat) const;
};

struct HintEstimate {
    int token = -1;                         // the move that finishes first most often; -1 when none
    std::array<double, 4> chance{-1, -1, -1, -1};  // the moving seat's chance per token; -1: cannot move
    int seat = -1;
    int playoutsPerMove = 0;
    bool cancelled = false;
};

struct PlayoutOptions {
    int playouts = 10000;     // per estimate (per candidate move for a hint)
    uint64_t seed = 1;
    int threads = 1;          // 0: every core
    int maxRolls = 20000;     // a playout still running after this many rolls is undecided
    const std::atomic<bool>* cancel = nullptr;  // set from outside to stop at the next batch
    bool onSpareTime = false;  // the workers run on the cores' spare time (a window's estimate)
    // Where the workers come from: threads made for the estimate, or (when set, and the
    // estimate runs on one of its workers) the pool's kept ones.
    PlayoutPool* pool = nullptr;
};

// The position must be between moves: the seat in i_TurnNo is about to roll.
ChanceEstimate EstimateChances(const match::MatchState& s, const PlayoutOptions& options);

// The position must be just after the roll's selection pass (b_Selectable marks the
// candidates). Every candidate is played out with the same dice streams, so their
// chances compare fairly.
HintEstimate EstimateBestMove(const match::MatchState& s, const PlayoutOptions& options);

// Plays one move of the seat to move with `token` (the touch or automatic move would),
// through its landing and completion to the hand-over. False if the token cannot move.
bool ApplyMove(match::MatchState& s, int token);

// A whole match from its start with the computer on every seat, every roll entered
// in `record`. Returns the seat that finished first, -1 when none did;
// `firstFinishRolls` (when given) gets the rolls up to that seat's finish.
int PlayMatchForDice(match::BoardKind board, int players, uint64_t seedValue, match::DiceRecord& record,
                     int maxRolls = 20000, int* firstFinishRolls = nullptr);

// Why a position could not occur in a match, or empty when it could.
std::string CheckPosition(const match::MatchState& s);

// A seed that depends only on the position, so one position always gets one estimate.
uint64_t PositionSeed(const match::MatchState& s);

}  // namespace tw::opponents
