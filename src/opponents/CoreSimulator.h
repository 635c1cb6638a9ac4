#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "match/rules/BoardData.h"

// Whole matches without a timeline: every seat plays by the computer's strategy chain
// in the mode against the computer, through the same rule functions the match scene
// calls, in the order the scene calls them for a computer turn.
//
// Seeding, which the scene engine follows too: match i (0-based) of a run with seed S
// rolls its dice from its own tw::Random seeded with S * 1000003 + i (unsigned 64-bit
// arithmetic), apart from every other draw of the app; every dice draw is Range(0, 6),
// an index into the faces 1..6.
namespace tw::opponents {

struct SimOptions {
    match::BoardKind board = match::BoardKind::Ludo;
    int players = 4;                  // "PLAYERS_SELECTED": 2, 3 or 4
    int matches = 1000;
    uint64_t seed = 1;
    int maxRollsPerMatch = 20000;     // a match still running after this many rolls counts as unfinished
    int threads = 0;                  // workers sharing the matches; 0: one per core
    // When set, counted up after every match played (a progress display reads it). The
    // scene engine's workers are child processes: give it memory they share (mmap).
    std::atomic<int>* matchesDone = nullptr;
};

// Workers for `requested` (0: one per core), never more than there are matches.
int ResolveThreads(int requested, int matches);

// Counting rules:
// - a roll is one dice draw shown to a seat (the repeats that throw away a third six
//   are part of the same roll);
// - a turn begins with every roll made by a seat other than the one that made the
//   previous roll, and with the match's first roll; the extra rolls a seat earns
//   (six, capture, finish) stay in its turn;
// - first_finish_rolls counts the rolls up to and including the one whose move
//   finished the first seat's fourth token, over the matches in which a seat finished;
// - wins[s] counts the matches in which seat s finished first;
// - sixes_rate is the share of rolls that showed a six.
struct SimSummary {
    std::string board;
    int players = 0;
    int matches = 0;
    uint64_t seed = 0;
    std::string engine = "core";
    double turns_mean = 0;
    double rolls_mean = 0;
    double first_finish_rolls_mean = 0;
    std::array<int64_t, 4> wins{};
    double sixes_rate = 0;
    double wall_s = 0;
    double matches_per_s = 0;
    double rolls_per_s = 0;

    // Not part of the JSON record.
    int unfinished = 0;             // matches stopped by the roll cap or a stuck turn
    int64_t total_rolls = 0;
    std::string invariant_error;    // first broken match invariant (debug builds check every move)
};

SimSummary RunCoreSimulation(const SimOptions& options);

// Whole-number totals of some of a run's matches. Totals of parts add up to the totals
// of the whole whatever the split, so a run gives the same summary on any number of workers.
struct SimTotals {
    int64_t rolls = 0, turns = 0, sixes = 0, firstFinishRolls = 0, firstFinishMatches = 0;
    std::array<int64_t, 4> wins{};
    int64_t unfinished = 0;
    int firstErrorMatch = -1;  // lowest match index with a broken invariant
    std::string firstError;
    void Add(const SimTotals& part);
    // One line of whole numbers and the error text, for handing between processes.
    std::string Serialize() const;
    static bool Parse(const std::string& line, SimTotals& out);
};
// The summary of a run from its totals (means and rates), with its wall time.
void FillSummary(SimSummary& summary, const SimTotals& totals, double wallSeconds);

std::string FormatSummaryText(const SimSummary& summary);
// One JSON object with exactly the keys "board", "players", "matches", "seed", "engine",
// "turns_mean", "rolls_mean", "first_finish_rolls_mean", "wins", "sixes_rate", "wall_s",
// "matches_per_s", "rolls_per_s".
std::string FormatSummaryJson(const SimSummary& summary);

// One match, for tests and benchmarks: plays it out with `seedValue` as the match's own
// seed (roster draws included) and reports what the summary adds up.
struct MatchRecord {
    int rolls = 0;
    int turns = 0;
    int sixes = 0;
    int firstFinishRolls = -1;  // -1: no seat finished
    int firstSeat = -1;         // seat that finished first
    bool finished = false;      // the end test was reached
    std::array<int8_t, 4> order{-1, -1, -1, -1};  // finishing order by seat
    std::string invariantError;
};
MatchRecord PlayCoreMatch(match::BoardKind board, int players, uint64_t seedValue, int maxRolls = 20000);

}  // namespace tw::opponents
