// Scheduler and tween load, and the whole headless process from start to quit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace {

// The static flag registers the scene once per process, however many benchmarks call this and
// however often the library re-enters them.
void EnsureScene() {
    static bool done = false;
    if (done) return;
    done = true;
    tw::SceneRegistry::Register("Bench_Empty", [](tw::Scene& s) {
        auto* root = s.Create("Root");
        root->Add<tw::Component>();
        for (int i = 0; i < 10000; ++i) root->AddChild("T" + std::to_string(i));
    });
}

// 100k delayed calls requested and all run.
void BM_Scheduler100kDelayedCalls(benchmark::State& state) {
    EnsureScene();
    tw::Engine e(true);
    e.LoadSceneNow("Bench_Empty");
    auto* owner = e.Find("Root")->Get<tw::Component>();
    long long ran = 0;
    for (auto _ : state) {
        // Delays cycle from 0 to 0.999 s, 100 calls on each: i = 1999 gives 0.999.
        for (int i = 0; i < 100000; ++i) owner->Invoke("c", 0.001 * (i % 1000), [&ran] { ++ran; });
        // 61 frames of 1/60 s span about 1.017 s, past the longest delay, so no call should carry
        // over into the next iteration.
        for (int f = 0; f < 61; ++f) e.Frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(ran);
    state.counters["calls_per_s"] = benchmark::Counter(double(ran), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Scheduler100kDelayedCalls)->Unit(benchmark::kMillisecond);

// One frame with 10k scale tweens in flight.
void BM_FrameWith10kTweens(benchmark::State& state) {
    EnsureScene();
    tw::Engine e(true);
    e.LoadSceneNow("Bench_Empty");
    auto* root = e.Find("Root");
    for (auto _ : state) {
        // Refilling is untimed; clearing first keeps tweens from piling up across iterations.
        state.PauseTiming();
        e.tweens.Clear();
        // At 1000 s long, no tween can finish within the one timed frame.
        for (size_t i = 0; i < root->ChildCount(); ++i)
            e.tweens.Scale(root->Child(i), {2, 2, 2}, 1000.0, tw::Ease::OutBack);
        state.ResumeTiming();
        e.Frame(1.0 / 60.0);
    }
    state.counters["tweens"] = double(e.tweens.Count());
}
BENCHMARK(BM_FrameWith10kTweens)->Unit(benchmark::kMicrosecond);

// The whole process: start headless, reach the menu, quit.
void BM_ProcessStartToMenuAndQuit(benchmark::State& state) {
    const std::string dir = "/tmp/tw-bench-start";
    // Cleared once, before the loop: only the first run finds no data directory, later ones reuse
    // it.
    std::system(("rm -rf " + dir).c_str());
    // A shell pipeline returns its last command's status, so the check below sees the game's exit
    // code, not printf's.
    const std::string cmd = std::string("printf '%s\\n' '{\"cmd\":\"step\",\"seconds\":0.2}' '{\"cmd\":\"quit\"}' | ") +
                            TW_BINARY_PATH + " --headless --data-dir " + dir + " > /dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("process failed");
    }
}
BENCHMARK(BM_ProcessStartToMenuAndQuit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
