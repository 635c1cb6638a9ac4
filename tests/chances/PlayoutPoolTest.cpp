// The kept workers of the win-chance estimates: tasks handed over without waiting,
// work shared over the idle workers, the same estimates as on threads of their own,
// and a match scene that keeps one pool and takes every worker with it when it goes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "match/rules/MatchRules.h"
#include "opponents/CoachScript.h"
#include "opponents/PlayoutPool.h"
#include "opponents/WinChances.h"
#include "support/HeadlessSession.h"

namespace {

using namespace tw::match;
using namespace tw::opponents;
using testing_support::HeadlessSession;
using testing_support::json;

int ThreadsOfThisProcess() {
    int n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Runs until let go; says when it has started.
struct HeldTask : PlayoutPool::Task {
    std::atomic<bool> started{false}, release{false}, ran{false};
    void Run() override {
        started = true;
        while (!release) std::this_thread::yield();
        ran = true;
    }
};

struct CountTask : PlayoutPool::Task {
    std::atomic<int> runs{0};
    void Run() override { ++runs; }
};

TEST(PlayoutPoolTest, PostReturnsAtOnceWhileEveryWorkerIsBusyAndTheTaskRunsNext) {
    const int before = ThreadsOfThisProcess();
    {
        PlayoutPool pool(1, false);
        EXPECT_EQ(pool.threads(), 1);
        EXPECT_EQ(ThreadsOfThisProcess(), before + 1);
        HeldTask held;
        ASSERT_TRUE(pool.Post(held));
        while (!held.started) std::this_thread::yield();
        CountTask next;
        // The only worker is held: the hand-over queues the task and returns.
        ASSERT_TRUE(pool.Post(next));
        EXPECT_TRUE(next.Busy());
        EXPECT_FALSE(pool.Post(next));  // already handed over
        EXPECT_EQ(next.runs, 0);
        held.release = true;
        while (next.Busy()) std::this_thread::yield();
        EXPECT_EQ(next.runs, 1);
        EXPECT_TRUE(held.ran);
        EXPECT_FALSE(held.Busy());
        // A record is handed over again once it is done.
        ASSERT_TRUE(pool.Post(next));
        while (next.Busy()) std::this_thread::yield();
        EXPECT_EQ(next.runs, 2);
        pool.Reserve(3);
        EXPECT_EQ(pool.threads(), 3);
    }
    EXPECT_EQ(ThreadsOfThisProcess(), before);  // every worker joined
}

TEST(PlayoutPoolTest, ParallelForRunsEachWorkerOnceAndSharesOutTheWork) {
    PlayoutPool pool(3, false);
    struct Shared {
        std::atomic<int> next{0}, done{0};
        std::atomic<unsigned> seen{0};
        std::atomic<int> repeats{0};
    } shared;
    for (int workers : {1, 2, 4, 8}) {
        shared.next = 0;
        shared.done = 0;
        shared.seen = 0;
        pool.ParallelFor(
            workers,
            [](void* c, int w) {
                auto& s = *static_cast<Shared*>(c);
                if (s.seen.fetch_or(1u << w) & (1u << w)) ++s.repeats;
                while (s.next.fetch_add(1) < 1000) ++s.done;
            },
            &shared);
        EXPECT_EQ(shared.done, 1000) << workers;
        EXPECT_TRUE(shared.seen & 1u) << "the caller is worker 0";
        EXPECT_LT(shared.seen.load(), 1u << workers) << workers;
    }
    EXPECT_EQ(shared.repeats, 0);
}

// Seat 0 of a two-seat Ludo match has rolled a 3 with two tokens out: two moves.
MatchState RolledPosition() {
    const BoardData& b = GetBoard(BoardKind::Ludo);
    MatchState s;
    InitMatch(s, b, 2);
    s.Token(0, 0).TokenPositionValue = 5;
    s.Token(0, 1).TokenPositionValue = 20;
    s.Token(2, 0).TokenPositionValue = 9;
    s.i_TurnNo = 0;
    s.i_DiceValue = 3;
    s.b_CanRollDice = false;
    RefreshTokenCellNo(s, b);
    SelectionPass(s);
    return s;
}

TEST(PlayoutPoolTest, TheKeptWorkersGiveTheSameEstimatesAsThreadsOfTheirOwn) {
    PlayoutPool pool(3, false);
    MatchState between;
    InitMatch(between, GetBoard(BoardKind::Isto7), 3);
    between.b_CanRollDice = true;
    between.i_DiceValue = 1;
    const MatchState rolled = RolledPosition();
    ASSERT_TRUE(rolled.Token(0, 0).b_Selectable && rolled.Token(0, 1).b_Selectable);
    PlayoutOptions own;
    own.playouts = 1000;
    own.seed = 5;
    own.threads = 1;
    PlayoutOptions kept = own;
    kept.threads = 4;  // more than the pool has: the work is shared among those there are
    kept.pool = &pool;
    const ChanceEstimate a = EstimateChances(between, own), b = EstimateChances(between, kept);
    EXPECT_EQ(a.wins, b.wins);
    EXPECT_EQ(a.playouts, b.playouts);
    EXPECT_FALSE(b.cancelled);
    const HintEstimate h1 = EstimateBestMove(rolled, own), h2 = EstimateBestMove(rolled, kept);
    EXPECT_GE(h1.token, 0);
    EXPECT_EQ(h1.token, h2.token);
    EXPECT_EQ(h1.chance, h2.chance);
    EXPECT_EQ(h1.playoutsPerMove, h2.playoutsPerMove);
}

TEST(PlayoutPoolTest, AMatchKeepsOnePoolForEveryPositionAndTakesItsWorkersWithIt) {
    HeadlessSession game;
    game.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 4}, {"mode", "computer"}});
    game.Step(0.2);
    json c = game.Send({{"cmd", "chances"}, {"wait", true}, {"playouts", 500}});  // smaller estimates from here on
    ASSERT_TRUE(c["ready"].get<bool>());
    CoachScript* coach = CoachScript::instance;
    ASSERT_NE(coach, nullptr);
    const PlayoutPool* pool = coach->Pool();
    ASSERT_NE(pool, nullptr);
    const int threads = ThreadsOfThisProcess();
    const int workers = pool->threads();
    const int first = c["generation"].get<int>();
    // Several moves: each new position goes to the same workers, in the same records.
    for (int i = 0; i < 6; ++i) {
        game.Tap("G_Dice");
        game.Step(2.5);
    }
    c = game.Send({{"cmd", "chances"}, {"wait", true}});
    EXPECT_GT(c["generation"].get<int>(), first + 2);
    EXPECT_TRUE(c["ready"].get<bool>());
    EXPECT_EQ(coach->Pool(), pool);
    EXPECT_LE(ThreadsOfThisProcess(), threads);
    EXPECT_LE(coach->JobRecords(), 6u);
    // Leaving the match mid-estimate: the scene's coach stops and joins its workers.
    game.Send({{"cmd", "set_tokens"}, {"tokens", {{"GreenToken0", 3}}}}, false);
    game.Send({{"cmd", "step"}, {"seconds", 1.0 / 60}});
    game.Send({{"cmd", "load"}, {"scene", "SignUpLoginScene"}});
    EXPECT_EQ(CoachScript::instance, nullptr);
    EXPECT_EQ(ThreadsOfThisProcess(), threads - workers);
}

}  // namespace
