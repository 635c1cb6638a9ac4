// Frames as the window runs them: a kept picture redrawn where it changed. A token
// walking across the Ludo board, the menu with its page carousel sliding, and a
// whole engine frame (hooks and drawing) of a match waiting for a roll.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "HeadlessBenchApp.h"
#include "app/App.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SdlRenderer.h"

namespace {


using FrameApp = HeadlessBenchApp;

void StartLudo(FrameApp& app) {
    app.Send({{"cmd", "step"}, {"seconds", 0.2}});
    app.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 4}, {"mode", "local"}});
    app.Send({{"cmd", "set_tokens"},
              {"tokens",
               {{"BlueToken0", 5}, {"BlueToken1", 20}, {"RedToken0", 8}, {"GreenToken0", 12}, {"YellowToken0", 3}}},
              {"layout", true}});
    app.Send({{"cmd", "step"}, {"seconds", 0.5}});
    // The win-chance workers run on every core for a moment after each new position:
    // frames are timed once they are done, not against them.
    app.Send({{"cmd", "chances"}, {"wait", true}});
}

// One token walks across the board: each frame it moves a little, the rest stays.
void BM_LudoFrameTokenWalking(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    FrameApp app(w, h);
    StartLudo(app);
    auto& e = app.engine();
    tw::GameObject* token = e.Find("BlueToken1");
    auto target = tw::SdlRenderer::CreateOffscreen(w, h);
    if (!token || !target) {
        state.SkipWithError("no token or no offscreen drawing");
        return;
    }
    e.Draw(*target);
    const tw::Vec3 start = token->localPosition;
    int step = 0;
    for (auto _ : state) {
        // A walk of a cell's width there and back over 30 frames.
        const float u = float(step++ % 60) / 30.f;
        token->localPosition = start + tw::Vec3{0.5f * (u <= 1 ? u : 2 - u), 0.1f, 0};
        e.Draw(*target);
    }
    token->localPosition = start;
    state.counters["redrawn_share"] = target->stats().lastRedrawnShare;
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_LudoFrameTokenWalking)->Args({1080, 1920})->Args({540, 972})->Unit(benchmark::kMicrosecond);

// A whole engine frame of a match waiting for a roll (the seat's light pulses).
void BM_LudoFrameWaitingForRoll(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    FrameApp app(w, h);
    StartLudo(app);
    auto& e = app.engine();
    auto owned = tw::SdlRenderer::CreateOffscreen(w, h);
    tw::SdlRenderer* target = owned.get();
    e.SetRenderer(std::move(owned));
    // The first frames make the textures and the layer under the glow.
    for (int i = 0; i < 12; ++i) e.Frame(1.0 / 60);
    long long drawn0 = e.framesDrawn();
    long long frames = 0;
    for (auto _ : state) {
        e.Frame(1.0 / 60);
        ++frames;
    }
    state.counters["drawn_share"] = double(e.framesDrawn() - drawn0) / double(std::max<long long>(1, frames));
    state.counters["redrawn_share"] = target->stats().lastRedrawnShare;
    e.SetRenderer(std::make_unique<tw::HeadlessRenderer>());
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_LudoFrameWaitingForRoll)->Args({1080, 1920})->Args({540, 972})->Unit(benchmark::kMicrosecond);

// The signed-in menu, at rest and with its game carousel sliding to the next page.
void BM_MenuFrameKept(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool sliding = state.range(2) != 0;
    FrameApp app(w, h);
    for (const char* line : {R"({"cmd":"step","seconds":1.7})", R"({"cmd":"tap","name":"Name_Edit_Pressed"})",
                             R"({"cmd":"step","seconds":0.35})", R"({"cmd":"tap","name":"Enter_Name_Function"})",
                             R"({"cmd":"step","seconds":0.35})"})
        app.Send(nlohmann::json::parse(line));
    auto& e = app.engine();
    e.SetRenderer(tw::SdlRenderer::CreateOffscreen(w, h));
    e.Frame(1.0 / 60);
    tw::GameObject* view = e.Find("gametypeView");
    if (sliding && !view) {
        state.SkipWithError("no carousel");
        return;
    }
    const float x0 = view ? view->localPosition.x : 0;
    int step = 0;
    for (auto _ : state) {
        if (sliding) view->localPosition.x = x0 - float(step++ % 40) * 4.f;
        e.Frame(1.0 / 60);
    }
    if (view) view->localPosition.x = x0;
    e.SetRenderer(std::make_unique<tw::HeadlessRenderer>());
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (sliding ? " sliding" : " at rest"));
}
BENCHMARK(BM_MenuFrameKept)->Args({1080, 1920, 0})->Args({1080, 1920, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
