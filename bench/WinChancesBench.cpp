// Win-chance playouts: playouts per second on one core and on every core, and the time
// from a move to its updated estimates (the chances at 10,000 playouts, and the hint at
// 10,000 playouts per candidate move). The goal: an estimate whose 95% interval is
// within +/-1 percentage point (10,000 playouts) within 100 ms of the move.
#include <benchmark/benchmark.h>

#include "match/rules/MatchRules.h"
#include "opponents/WinChances.h"

namespace {

using namespace tw::match;
using namespace tw::opponents;

MatchState StartOf(BoardKind b, int players) {
    MatchState s;
    InitMatch(s, GetBoard(b), players);
    s.b_CanRollDice = true;
    s.i_DiceValue = 1;
    return s;
}

// Four-seat Ludo a little into the match: seat 0 has rolled a six with one token out,
// so it chooses between it and its three home tokens (two distinct moves for the hint).
MatchState RolledPosition() {
    MatchState s = StartOf(BoardKind::Ludo, 4);
    s.Token(0, 3).TokenPositionValue = 10;
    s.Token(1, 3).TokenPositionValue = 5;
    s.Token(2, 3).TokenPositionValue = 20;
    s.Token(3, 3).TokenPositionValue = 14;
    s.i_DiceValue = 6;
    s.b_CanRollDice = false;
    RefreshTokenCellNo(s, GetBoard(BoardKind::Ludo));
    SelectionPass(s);
    return s;
}

void BM_ChancePlayouts(benchmark::State& state) {
    const auto board = BoardKind(state.range(0));
    const int threads = int(state.range(1));
    const MatchState s = StartOf(board, 4);
    PlayoutOptions o;
    o.playouts = 4000;
    o.threads = threads;
    int64_t playouts = 0;
    for (auto _ : state) {
        ++o.seed;
        const ChanceEstimate e = EstimateChances(s, o);
        benchmark::DoNotOptimize(e.wins);
        playouts += e.playouts;
    }
    state.SetLabel(std::string(BoardName(board)) + (threads == 1 ? " one core" : " all cores"));
    state.counters["playouts_per_s"] = benchmark::Counter(double(playouts), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChancePlayouts)
    ->ArgNames({"board", "threads"})
    ->ArgsProduct({{int(BoardKind::Isto5), int(BoardKind::Ludo)}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The seat panels' numbers after a move: 10,000 playouts on every core.
void BM_MoveToChances(benchmark::State& state) {
    const MatchState s = StartOf(BoardKind::Ludo, 4);
    PlayoutOptions o;
    o.playouts = 10000;
    o.threads = int(state.range(0));
    for (auto _ : state) {
        ++o.seed;
        benchmark::DoNotOptimize(EstimateChances(s, o).wins);
    }
    state.SetLabel("ludo 4 seats, 10000 playouts");
}
BENCHMARK(BM_MoveToChances)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The hint after seat 0's roll: 10,000 playouts per candidate move on every core.
void BM_MoveToHint(benchmark::State& state) {
    const MatchState s = RolledPosition();
    PlayoutOptions o;
    o.playouts = 10000;
    o.threads = int(state.range(0));
    int candidates = 0;
    for (int i = 0; i < 4; ++i) candidates += s.Token(0, i).b_Selectable;
    for (auto _ : state) {
        ++o.seed;
        benchmark::DoNotOptimize(EstimateBestMove(s, o).token);
    }
    state.SetLabel("ludo 4 seats, " + std::to_string(candidates) + " candidates x 10000 playouts");
}
BENCHMARK(BM_MoveToHint)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
