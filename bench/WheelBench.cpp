// The menu with the prize wheel turning: one frame (the frame's logic and an
// offscreen drawing by the SDL2 backend) while the wheel spins, to set beside the
// still menu frame of MenuBench.cpp.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "MenuBenchApp.h"
#include "menus/FortuneWheelManager.h"
#include "platform/Engine.h"
#include "platform/SdlRenderer.h"

namespace {

void BM_MenuFrameWheelTurningSdlOffscreen(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const auto appPtr = SignedInMenuApp(state, w, h, "/tmp/tw-bench-wheel-frame");
    if (!appPtr) return;
    App& app = *appPtr;
    for (const char* line : {R"({"cmd":"tap","name":"OnClickSpinButton"})", R"({"cmd":"step","seconds":0.35})"})
        app.HandleLine(line);
    auto renderer = tw::SdlRenderer::CreateOffscreen(w, h);
    FortuneWheelManager* wheel = FortuneWheelManager::instance;
    if (!renderer || !wheel) {
        state.SkipWithError("no offscreen renderer or no wheel");
        return;
    }
    tw::Engine& engine = app.engine();
    engine.Draw(*renderer);  // first draw makes the textures
    long long spins = 0;
    for (auto _ : state) {
        if (!wheel->_isStarted) {
            wheel->TurnWheel_AfterWatchVideo();  // as the video's reward does
            ++spins;
        }
        engine.Frame(1.0 / 60.0);
        engine.Draw(*renderer);
    }
    state.counters["spins"] = double(spins);
}
BENCHMARK(BM_MenuFrameWheelTurningSdlOffscreen)->Args({1080, 1920})->Args({540, 972})->Unit(benchmark::kMicrosecond);

}  // namespace
