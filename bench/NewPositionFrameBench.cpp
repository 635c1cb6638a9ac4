// The frame at which a new position appears in a match with the win chances shown:
// the coach hands the position to its workers and the pills start over. Timed is
// that one engine frame (hooks and drawing), with the workers spread over every core
// but one as in a window; between frames the estimate is let finish, untimed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "HeadlessBenchApp.h"
#include "app/App.h"
#include "opponents/CoachScript.h"
#include "platform/Engine.h"
#include "platform/SdlRenderer.h"

namespace {


using NewPositionApp = HeadlessBenchApp;

void BM_NewPositionFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    NewPositionApp app(w, h);
    app.Send({{"cmd", "step"}, {"seconds", 0.2}});
    app.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 4}, {"mode", "local"}});
    app.Send({{"cmd", "step"}, {"seconds", 0.5}});
    CoachScript* coach = CoachScript::instance;
    if (!coach || !coach->Enabled()) {
        state.SkipWithError("no win chances in this match");
        return;
    }
    coach->threads = 0;  // every core but one, as a window has them
    auto& e = app.engine();
    auto owned = tw::SdlRenderer::CreateOffscreen(w, h);
    if (!owned) {
        state.SkipWithError("offscreen drawing is not available");
        return;
    }
    e.SetRenderer(std::move(owned));
    for (int i = 0; i < 12; ++i) e.Frame(1.0 / 60);
    app.Send({{"cmd", "chances"}, {"wait", true}});
    int step = 0;
    const uint64_t generation0 = coach->Current().generation;
    for (auto _ : state) {
        state.PauseTiming();
        // One token a cell on or back: a new position each time, the picture barely changed.
        app.Send({{"cmd", "set_tokens"}, {"tokens", {{"RedToken0", 8 + (step++ & 1)}}}});
        state.ResumeTiming();
        e.Frame(1.0 / 60);
        state.PauseTiming();
        app.Send({{"cmd", "chances"}, {"wait", true}});
        state.ResumeTiming();
    }
    const uint64_t estimates = coach->Current().generation - generation0;
    if (estimates != uint64_t(state.iterations())) state.SkipWithError("a frame did not start an estimate");
    e.SetRenderer(std::make_unique<tw::HeadlessRenderer>());
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_NewPositionFrame)->Args({540, 972})->Args({1080, 1920})->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
