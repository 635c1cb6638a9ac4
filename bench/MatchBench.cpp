// The match scenes at full speed. A whole local match per iteration on each board,
// played through touches (the first selectable token, else the dice) delivered by
// the engine's hit testing, on the virtual clock jumping from event to event; and one
// frame of a busy four-seat Ludo board drawn by the SDL2 backend offscreen (goal:
// under 2 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "HeadlessBenchApp.h"
#include "app/App.h"
#include "match/GameController.h"
#include "match/TokenController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SdlRenderer.h"

namespace {


// The match benchmarks start from the menu, a moment after the game started.
struct BenchApp : HeadlessBenchApp {
    explicit BenchApp(int width = 1080, int height = 1920) : HeadlessBenchApp(width, height) { app().Step(0.2); }
};

// Taps an object where a player would: its centre, or, when a neighbour covers the
// centre, the nearest visible part of it.
void Tap(tw::Engine& e, const tw::GameObject* o) {
    tw::Vec2 c;
    e.ScreenCenterOf(o, c);
    static constexpr float kTry[][2] = {{0, 0},    {18, 0},  {-18, 0}, {0, 18},  {0, -18},
                                        {26, 26},  {-26, 26}, {26, -26}, {-26, -26}};
    tw::Vec2 p = c;
    for (const auto& d : kTry) {
        const tw::Vec2 q{c.x + d[0], c.y + d[1]};
        const tw::GameObject* hit = e.HitTest(q).object;
        if (hit == o || (hit && hit->parent() == o)) {
            p = q;
            break;
        }
    }
    e.input.Queue({tw::PointerEvent::Type::Down, p, 0});
    e.input.Queue({tw::PointerEvent::Type::Up, p, 0});
}

// Plays one match to its end; returns the virtual seconds it took (negative if it
// did not end within the cap).
double PlayLocalMatch(BenchApp& app, const char* board, uint64_t seed) {
    auto& e = app.engine();
    e.random.Seed(seed);
    app.Send({{"cmd", "start_match"}, {"board", board}, {"players", 4}, {"mode", "local"}});
    const double start = e.clock.time;
    constexpr double kCap = 4 * 3600;  // virtual seconds
    while (e.clock.time - start < kCap) {
        GameController* gc = GameController::Instance;
        if (!gc) return -1;
        if (gc->b_GameOver) return e.clock.time - start;
        if (!gc->b_IsTokenMoving) {
            if (gc->b_CanRollDice) {
                Tap(e, gc->G_Dice);
            } else {
                for (TokenController* t : gc->TokenLists[size_t(gc->i_TurnNo & 3)])
                    if (t->DisplayedScale() == GameController::kSelectedScale) {
                        Tap(e, t->gameObject());
                        break;
                    }
            }
        }
        e.FrameToNextEvent(600);
    }
    return -1;
}

// Peak resident memory since the last reset, in MiB (Linux).
double PeakRssMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_LocalMatchByTouches(benchmark::State& state) {
    static const char* const kBoards[3] = {"isto5", "isto7", "ludo"};
    const char* board = kBoards[state.range(0)];
    BenchApp app;
    ResetPeakRss();
    uint64_t seed = 1;
    int64_t matches = 0, unfinished = 0;
    double virtualSeconds = 0;
    for (auto _ : state) {
        const double t = PlayLocalMatch(app, board, seed++);
        if (t < 0) ++unfinished;
        else virtualSeconds += t;
        ++matches;
    }
    state.SetLabel(board);
    state.counters["matches_per_s"] = benchmark::Counter(double(matches), benchmark::Counter::kIsRate);
    state.counters["virtual_min_per_match"] = virtualSeconds / 60.0 / double(matches ? matches : 1);
    state.counters["peak_rss_MiB"] = PeakRssMiB();
    state.counters["unfinished"] = double(unfinished);
}
BENCHMARK(BM_LocalMatchByTouches)->ArgName("board")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A busy board: every seat has tokens out, some sharing cells, some finished, one
// roll's selection shown.
void BM_DrawLudoFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    BenchApp app(w, h);
    app.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 4}, {"mode", "local"}});
    app.Send({{"cmd", "set_tokens"},
              {"tokens",
               {{"BlueToken0", 5},  {"BlueToken1", 20}, {"BlueToken2", 56}, {"RedToken0", 8},   {"RedToken1", 30},
                {"GreenToken0", 12}, {"GreenToken1", 12}, {"GreenToken2", 44}, {"YellowToken0", 3},
                {"YellowToken1", 50}, {"YellowToken2", 56}}},
              {"records", {2, 1, 1, 2}},
              {"layout", true}});
    app.Send({{"cmd", "dice"}, {"faces", {3}}});
    app.Send({{"cmd", "tap"}, {"name", "G_Dice"}});
    app.Send({{"cmd", "step"}, {"seconds", 0.75}});
    app.Send({{"cmd", "chances"}, {"wait", true}});  // its workers done before the timing
    auto target = tw::SdlRenderer::CreateOffscreen(w, h);
    if (!target) {
        state.SkipWithError("offscreen drawing is not available");
        return;
    }
    auto& e = app.engine();
    e.Draw(*target);  // textures made once, as the window does on its first frame
    // Drawn whole every time: the renderer forgets the picture it keeps.
    for (auto _ : state) {
        target->Invalidate();
        e.Draw(*target);
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_DrawLudoFrame)->Args({1080, 1920})->Args({540, 972})->Unit(benchmark::kMicrosecond);

}  // namespace
