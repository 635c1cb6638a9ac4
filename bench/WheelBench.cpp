// The menu with the prize wheel turning: one frame (the frame's logic and an
// offscreen drawing by the SDL2 backend) while the wheel spins, to set beside the
// still menu frame of MenuBench.cpp.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "MenuBenchApp.h"
#include "menus/FortuneWheelManager.h"
#include "platform/Engine.h"
#include "platform/Painter.h"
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
    // The first frames of the turn make the turned copies and the layer under the wheel.
    wheel->TurnWheel_AfterWatchVideo();
    ++spins;
    for (int i = 0; i < 6; ++i) {
        engine.Frame(1.0 / 60.0);
        engine.Draw(*renderer);
    }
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

namespace {

// The wheel's face alone: a 480 px disc drawn 700 px across, turned a little more
// each frame, by our own sampling (1) or by SDL's turned copy (0).
void BM_TurnedFace(benchmark::State& state) {
    const bool own = state.range(0) != 0;
    auto renderer = tw::SdlRenderer::CreateOffscreen(1080, 1920);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer->SetOwnTurnedDrawing(own);
    tw::Painter p(480, 480);
    p.FillCircle(240, 246, 236, tw::Color(0, 0, 0, 0.3f), 8);
    p.FillCircle(240, 240, 236, tw::Color::Hex(0xffc02a));
    for (int i = 0; i < 12; ++i) p.FillCircle(240 + 180 * std::sin(float(i) * 0.5236f), 240 + 180 * std::cos(float(i) * 0.5236f), 30, tw::Color::Hex(0x3d63ff));
    const tw::Picture face = p.Done();
    float angle = 0;
    renderer->Begin(1080, 1920, tw::Color::Hex(0x202840));
    for (auto _ : state) {
        angle += 1.7f;
        tw::DrawQuad q{face, {540, 900}, {700, 700}, angle, tw::Color(1, 1, 1, 1)};
        renderer->Quad(q);
    }
    renderer->End();
    state.SetLabel(own ? "own sampling" : "SDL turned copy");
}
BENCHMARK(BM_TurnedFace)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
