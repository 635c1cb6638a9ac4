/*
 * Plays whole computer-only matches through RunCoreSimulation and PlayCoreMatch and checks the
 * totals they report. The tests rest on one property: board, player count and seed settle every
 * roll and choice, so exact sums can be compared between runs, between a run and its single
 * matches, and with stored numbers. Options builds the settings for each run, and tests that need
 * a roll cap, worker count or progress counter set it on the result before running. The rest
 * covers finishing orders, stopped matches and the JSON and text forms of a summary.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include <nlohmann/json.hpp>

#include "opponents/CoreSimulator.h"

using namespace tw::match;
using namespace tw::opponents;

namespace {

// The fields not set here (threads, maxRollsPerMatch, matchesDone) keep the defaults of
// SimOptions.
SimOptions Options(BoardKind board, int players, int matches, uint64_t seed) {
    SimOptions o;
    o.board = board;
    o.players = players;
    o.matches = matches;
    o.seed = seed;
    return o;
}

// Everything but the timing fields.
void ExpectSameResults(const SimSummary& a, const SimSummary& b) {
    EXPECT_EQ(a.board, b.board);
    EXPECT_EQ(a.players, b.players);
    EXPECT_EQ(a.matches, b.matches);
    EXPECT_EQ(a.seed, b.seed);
    // The means are compared exactly, with no tolerance: equal matches summed the same way must
    // agree to the last bit.
    EXPECT_EQ(a.turns_mean, b.turns_mean);
    EXPECT_EQ(a.rolls_mean, b.rolls_mean);
    EXPECT_EQ(a.first_finish_rolls_mean, b.first_finish_rolls_mean);
    EXPECT_EQ(a.wins, b.wins);
    EXPECT_EQ(a.sixes_rate, b.sixes_rate);
    EXPECT_EQ(a.unfinished, b.unfinished);
    EXPECT_EQ(a.total_rolls, b.total_rolls);
}

}  // namespace

TEST(CoreSimulator, SameSeedSameSummary) {
    const SimOptions o = Options(BoardKind::Ludo, 4, 40, 7);
    const SimSummary a = RunCoreSimulation(o);
    const SimSummary b = RunCoreSimulation(o);
    ExpectSameResults(a, b);
    const SimSummary other = RunCoreSimulation(Options(BoardKind::Ludo, 4, 40, 8));
    // Both seeds are fixed, so this cannot fail by chance on one run and pass on the next.
    EXPECT_NE(a.total_rolls, other.total_rolls) << "another seed plays other matches";
}

// Match i of a run is the match seeded S * 1000003 + i, whatever else the run holds.
TEST(CoreSimulator, EachMatchHasItsOwnSeed) {
    const uint64_t seed = 12345;
    const SimSummary run = RunCoreSimulation(Options(BoardKind::Isto7, 3, 3, seed));
    int64_t rolls = 0;
    // With seed 12345 the three matches use 12345037035, 12345037036 and 12345037037. These need
    // more than 32 bits, hence the uint64_t seed and the ull constant.
    for (uint64_t i = 0; i < 3; ++i) rolls += PlayCoreMatch(BoardKind::Isto7, 3, seed * 1000003ull + i).rolls;
    EXPECT_EQ(run.total_rolls, rolls);
    // A run of one match holds only i = 0, so its seed is the product alone.
    const SimSummary alone = RunCoreSimulation(Options(BoardKind::Isto7, 3, 1, seed));
    EXPECT_EQ(alone.total_rolls, PlayCoreMatch(BoardKind::Isto7, 3, seed * 1000003ull).rolls);
}

TEST(CoreSimulator, MatchesFinishOnEveryBoardAndPlayerCount) {
    for (BoardKind board : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo}) {
        for (int players : {2, 3, 4}) {
            const SimSummary s = RunCoreSimulation(Options(board, players, 30, 3));
            SCOPED_TRACE(std::string(BoardName(board)) + " " + std::to_string(players));
            EXPECT_EQ(s.unfinished, 0);
            EXPECT_EQ(s.invariant_error, "");
            // Each finished match adds one win to one seat, so with none unfinished the four
            // counts add up to the 30 matches.
            EXPECT_EQ(s.wins[0] + s.wins[1] + s.wins[2] + s.wins[3], 30);
            if (players == 2) EXPECT_EQ(s.wins[1] + s.wins[3], 0) << "only seats 0 and 2 play";
            if (players == 3) EXPECT_EQ(s.wins[3], 0);
            EXPECT_GT(s.turns_mean, 0);
            // A turn can hold more than one roll but not less than one, so the mean of turns
            // cannot pass the mean of rolls.
            EXPECT_LE(s.turns_mean, s.rolls_mean);
            EXPECT_LE(s.first_finish_rolls_mean, s.rolls_mean);
            // The band lies around 1/6, about 0.167, wide enough for the spread of 30 matches.
            EXPECT_GT(s.sixes_rate, 0.12);
            EXPECT_LT(s.sixes_rate, 0.22);
        }
    }
}

TEST(CoreSimulator, FinishingOrderNamesAllButOneSeat) {
    for (int players : {2, 3, 4}) {
        const MatchRecord m = PlayCoreMatch(BoardKind::Ludo, players, 99, 20000);
        ASSERT_TRUE(m.finished);
        std::set<int> seats;
        int listed = 0;
        // Negative entries are empty places in the order. With four players three seats are
        // listed, since play ends when one seat is left.
        for (int8_t s : m.order)
            if (s >= 0) {
                seats.insert(s);
                ++listed;
            }
        EXPECT_EQ(listed, players - 1);
        // The set drops repeats, so equal sizes show that no seat is listed twice.
        EXPECT_EQ(int(seats.size()), listed);
        EXPECT_EQ(m.firstSeat, m.order[0]);
        EXPECT_GT(m.firstFinishRolls, 0);
    }
}

TEST(CoreSimulator, RollCapStopsAMatchAsUnfinished) {
    SimOptions o = Options(BoardKind::Ludo, 4, 5, 1);
    o.maxRollsPerMatch = 50;
    const SimSummary s = RunCoreSimulation(o);
    EXPECT_EQ(s.unfinished, 5);
    // Stopped matches still count their rolls: 5 matches of 50 rolls give 250.
    EXPECT_EQ(s.total_rolls, 250);
}

TEST(CoreSimulator, CountsEveryMatchForTheProgressBarOnAnyNumberOfWorkers) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        std::atomic<int> done{0};
        // 37 does not divide by 3 (12 each and one over), so a match lost in sharing out the work
        // would show. The counter is atomic because several workers may add to it.
        SimOptions o = Options(BoardKind::Ludo, 4, 37, 3);
        o.threads = threads;
        o.matchesDone = &done;
        RunCoreSimulation(o);
        EXPECT_EQ(done.load(), 37);
    }
}

TEST(CoreSimulator, JsonHasExactlyTheSummaryKeys) {
    const SimSummary s = RunCoreSimulation(Options(BoardKind::Isto5, 2, 5, 42));
    const auto j = nlohmann::json::parse(FormatSummaryJson(s));
    std::set<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.insert(it.key());
    // Comparing whole sets fails on an extra key as well as a missing one, so a new key in the
    // JSON has to be added here too.
    EXPECT_EQ(keys, (std::set<std::string>{"board", "players", "matches", "seed", "engine", "turns_mean", "rolls_mean",
                                           "first_finish_rolls_mean", "wins", "sixes_rate", "wall_s", "matches_per_s",
                                           "rolls_per_s"}));
    EXPECT_EQ(j["board"], "isto5");
    EXPECT_EQ(j["engine"], "core");
    EXPECT_EQ(j["seed"], 42);
    EXPECT_EQ(j["wins"].size(), 4u);
    // Exact equality requires the number to be written with enough digits to read back as the same
    // double.
    EXPECT_EQ(j["rolls_mean"].get<double>(), s.rolls_mean);

    const std::string text = FormatSummaryText(s);
    EXPECT_NE(text.find("board isto5, 2 players, 5 matches, seed 42, engine core"), std::string::npos) << text;
}

// A fixed run as the rules' signature: any change to a rule or strategy that alters
// play moves these numbers. Update them only for an intended change of play.
TEST(CoreSimulator, SignatureOfAFixedRun) {
    struct Case {
        BoardKind board;
        int64_t rolls;
        std::array<int64_t, 4> wins;
    };
    // Each row's wins add up to the 40 matches, for instance 15 + 11 + 10 + 4 for Ludo. New
    // numbers must keep that sum.
    const Case cases[] = {
        {BoardKind::Isto5, 12451, {11, 10, 9, 10}},
        {BoardKind::Isto7, 19953, {12, 9, 9, 10}},
        {BoardKind::Ludo, 21313, {15, 11, 10, 4}},
    };
    for (const Case& c : cases) {
        const SimSummary s = RunCoreSimulation(Options(c.board, 4, 40, 2024));
        EXPECT_EQ(s.total_rolls, c.rolls) << BoardName(c.board);
        EXPECT_EQ(s.wins, c.wins) << BoardName(c.board);
    }
}
