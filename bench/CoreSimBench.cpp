// Whole matches through the core simulator. The counters give rolls and matches per
// second; the goals for four-seat Ludo are 25 million rolls/s on one core and, with
// N workers, at least 0.8 x N times the one-worker rate up to the machine's cores.
#include <benchmark/benchmark.h>

#include "opponents/CoreSimulator.h"

namespace {

using tw::match::BoardKind;

void BM_CoreSimMatches(benchmark::State& state) {
    const auto board = BoardKind(state.range(0));
    const int players = int(state.range(1));
    uint64_t seed = 1;
    int64_t rolls = 0, matches = 0;
    for (auto _ : state) {
        const tw::opponents::MatchRecord m = tw::opponents::PlayCoreMatch(board, players, seed++ * 1000003ull);
        benchmark::DoNotOptimize(m.rolls);
        rolls += m.rolls;
        ++matches;
    }
    state.SetLabel(std::string(tw::match::BoardName(board)) + "/" + std::to_string(players) + "p");
    state.counters["rolls_per_s"] = benchmark::Counter(double(rolls), benchmark::Counter::kIsRate);
    state.counters["matches_per_s"] = benchmark::Counter(double(matches), benchmark::Counter::kIsRate);
    state.counters["rolls_per_match"] = benchmark::Counter(double(rolls) / double(matches ? matches : 1));
}

BENCHMARK(BM_CoreSimMatches)
    ->ArgNames({"board", "players"})
    ->ArgsProduct({{int(BoardKind::Isto5), int(BoardKind::Isto7), int(BoardKind::Ludo)}, {2, 3, 4}});

// Whole simulate runs of four-seat Ludo on `threads` workers (0: the default), a new seed each time.
void RunFourSeatLudo(benchmark::State& state, int matches, int threads) {
    tw::opponents::SimOptions o;
    o.board = BoardKind::Ludo;
    o.players = 4;
    o.matches = matches;
    o.threads = threads;
    int64_t rolls = 0;
    for (auto _ : state) {
        const auto s = tw::opponents::RunCoreSimulation(o);
        rolls += s.total_rolls;
        ++o.seed;
    }
    state.counters["rolls_per_s"] = benchmark::Counter(double(rolls), benchmark::Counter::kIsRate);
}

// The summary path the command line takes, N matches per iteration: its memory stays
// flat in N (nothing is kept per match).
void BM_RunCoreSimulation(benchmark::State& state) {
    RunFourSeatLudo(state, int(state.range(0)), 0);
}

BENCHMARK(BM_RunCoreSimulation)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same run shared by N workers (wall-clock rate: the workers run side by side).
void BM_RunCoreSimulationThreads(benchmark::State& state) {
    RunFourSeatLudo(state, int(state.range(1)), int(state.range(0)));
}

BENCHMARK(BM_RunCoreSimulationThreads)
    ->ArgNames({"threads", "matches"})
    ->ArgsProduct({{1, 2, 4, 8, 15}, {20000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
