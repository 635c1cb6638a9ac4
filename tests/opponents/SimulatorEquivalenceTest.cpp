// The fast engine plays the real rules: for the same seed it gives the same
// summary as the match scenes on the virtual clock.
#include <gtest/gtest.h>

#include "opponents/CoreSimulator.h"
#include "app/SceneSimulator.h"

namespace {

using tw::match::BoardKind;
using tw::opponents::SimOptions;
using tw::opponents::SimSummary;

// Runs one set of options through two match engines and compares their summaries field by field,
// so a difference in dice, rules or averaging shows up as a named field. The first suite leaves
// the worker count at its default; the second takes a one-worker core run as the baseline and
// holds both engines, now with several workers, to it. The last test runs the scene engine twice,
// which tells an unrepeatable scene run apart from a disagreement between engines. Seeds are
// fixed, so a failing case can be replayed.
struct Case {
    BoardKind board;
    int players;
    int matches;
};

class EnginesAgree : public ::testing::TestWithParam<Case> {};

TEST_P(EnginesAgree, SameSeedSameSummary) {
    const Case c = GetParam();
    SimOptions o;
    o.board = c.board;
    o.players = c.players;
    o.matches = c.matches;
    o.seed = 20261223;
    const SimSummary core = tw::opponents::RunCoreSimulation(o);
    const SimSummary scene = tw::opponents::RunSceneSimulation(o);
    EXPECT_EQ(scene.total_rolls, core.total_rolls);
    // EXPECT_DOUBLE_EQ tolerates four units in the last place, so the means may differ by rounding
    // alone, while the counts must match exactly.
    EXPECT_DOUBLE_EQ(scene.turns_mean, core.turns_mean);
    EXPECT_DOUBLE_EQ(scene.rolls_mean, core.rolls_mean);
    EXPECT_DOUBLE_EQ(scene.first_finish_rolls_mean, core.first_finish_rolls_mean);
    EXPECT_EQ(scene.wins, core.wins);
    EXPECT_DOUBLE_EQ(scene.sixes_rate, core.sixes_rate);
    EXPECT_EQ(scene.unfinished, core.unfinished);
    // Equality alone would also pass if both engines gave up on the same matches; zero here, with
    // the line above, covers both.
    EXPECT_EQ(core.unfinished, 0);
    EXPECT_TRUE(core.invariant_error.empty()) << core.invariant_error;
}

// A few hundred four-seat matches per board, and the smaller seat counts too.
INSTANTIATE_TEST_SUITE_P(Boards, EnginesAgree,
                         ::testing::Values(Case{BoardKind::Ludo, 4, 200}, Case{BoardKind::Isto5, 4, 200},
                                           Case{BoardKind::Isto7, 4, 200}, Case{BoardKind::Ludo, 2, 60},
                                           Case{BoardKind::Isto5, 3, 60}, Case{BoardKind::Isto7, 2, 60}));

// Matches shared by several workers add up to the same summary as one worker, in both
// engines, and the engines still agree.
struct WorkerCase {
    BoardKind board;
    int players;
    int matches;
    int coreThreads;
    int sceneThreads;
};

class EnginesAgreeOnWorkers : public ::testing::TestWithParam<WorkerCase> {};

TEST_P(EnginesAgreeOnWorkers, SameSummaryForEveryWorkerCount) {
    const WorkerCase c = GetParam();
    SimOptions o;
    o.board = c.board;
    o.players = c.players;
    o.matches = c.matches;
    o.seed = 77;
    o.threads = 1;
    // The baseline. The same options object is reused below, and just its thread count changes
    // between runs.
    const SimSummary one = tw::opponents::RunCoreSimulation(o);
    o.threads = c.coreThreads;
    const SimSummary core = tw::opponents::RunCoreSimulation(o);
    o.threads = c.sceneThreads;
    const SimSummary scene = tw::opponents::RunSceneSimulation(o);
    for (const SimSummary* s : {&core, &scene}) {
        SCOPED_TRACE(s->engine);
        EXPECT_EQ(s->total_rolls, one.total_rolls);
        EXPECT_DOUBLE_EQ(s->turns_mean, one.turns_mean);
        EXPECT_DOUBLE_EQ(s->rolls_mean, one.rolls_mean);
        EXPECT_DOUBLE_EQ(s->first_finish_rolls_mean, one.first_finish_rolls_mean);
        EXPECT_EQ(s->wins, one.wins);
        EXPECT_DOUBLE_EQ(s->sixes_rate, one.sixes_rate);
        EXPECT_EQ(s->unfinished, one.unfinished);
    }
    // Without this, three summaries of nothing played would agree.
    EXPECT_GT(one.total_rolls, 0);
}

// 30 matches divide evenly over 3 and 2 workers, 25 leave a remainder over 7 and over 3, and 9
// matches cannot occupy 16 workers.
INSTANTIATE_TEST_SUITE_P(Workers, EnginesAgreeOnWorkers,
                         ::testing::Values(WorkerCase{BoardKind::Ludo, 4, 30, 3, 2},
                                           WorkerCase{BoardKind::Isto5, 3, 25, 7, 3},
                                           WorkerCase{BoardKind::Isto7, 2, 9, 16, 4}));

// Both runs share one process, so state left behind by the first would show up in the second.
TEST(SceneEngine, SameSeedSameSummaryOnEveryRun) {
    SimOptions o;
    o.board = BoardKind::Isto5;
    o.players = 4;
    o.matches = 5;
    o.seed = 99;
    const SimSummary a = tw::opponents::RunSceneSimulation(o);
    const SimSummary b = tw::opponents::RunSceneSimulation(o);
    EXPECT_EQ(a.total_rolls, b.total_rolls);
    EXPECT_EQ(a.wins, b.wins);
}

}  // namespace
