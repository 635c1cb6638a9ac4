// Whole matches played by the match scenes on the virtual clock, one worker: the
// scene engine's rolls per second (goal: 200k for four-seat Ludo).
#include <benchmark/benchmark.h>

#include "app/SceneSimulator.h"

namespace {

void BM_SceneSimulation(benchmark::State& state) {
    tw::opponents::SimOptions o;
    o.board = tw::match::BoardKind(state.range(0));
    o.players = int(state.range(1));
    o.matches = 40;
    o.threads = 1;
    int64_t rolls = 0;
    for (auto _ : state) {
        const auto s = tw::opponents::RunSceneSimulation(o);
        if (s.unfinished != 0) state.SkipWithError("a match did not finish");
        rolls += s.total_rolls;
        ++o.seed;
    }
    state.counters["rolls_per_s"] = benchmark::Counter(double(rolls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneSimulation)
    ->ArgNames({"board", "players"})
    ->Args({int(tw::match::BoardKind::Ludo), 4})
    ->Args({int(tw::match::BoardKind::Isto5), 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
