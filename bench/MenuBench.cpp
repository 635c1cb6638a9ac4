// The menu: a whole headless run from launch through a local match and back, and
// one menu frame drawn by the SDL2 backend.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "MenuBenchApp.h"
#include "platform/Engine.h"
#include "platform/SdlRenderer.h"

namespace {

// Launch, guest sign-in, the local board panel, a match, back to the menu, quit.
const char* kRun[] = {
    R"({"cmd":"step","seconds":1.7})",
    R"({"cmd":"tap","name":"Name_Edit_Pressed"})",
    R"({"cmd":"step","seconds":0.35})",
    R"({"cmd":"tap","name":"Enter_Name_Function"})",
    R"({"cmd":"step","seconds":0.35})",
    R"({"cmd":"tap","name":"ISTOBtn"})",
    R"({"cmd":"step","seconds":0.35})",
    R"({"cmd":"tap","name":"OnClickLocalMode"})",
    R"({"cmd":"step","seconds":0.35})",
    R"({"cmd":"tap","name":"P_BoardSelection/OnClickOK"})",
    R"({"cmd":"step","seconds":0.35})",
    R"({"cmd":"tap","name":"Btn_Play"})",
    R"({"cmd":"step","seconds":0.5})",
    R"({"cmd":"tap","name":"OnClickHome_Name_EditPanel"})",
    R"({"cmd":"step","seconds":0.35})",
    R"({"cmd":"tap","name":"OnClickHome_Yes"})",
    R"({"cmd":"step","seconds":0.1})",
    R"({"cmd":"scene"})",
    R"({"cmd":"quit"})",
};

void BM_ProcessMenuToMatchAndBack(benchmark::State& state) {
    const std::string dir = "/tmp/tw-bench-menu";
    const std::string script = dir + "-script.txt";
    {
        FILE* f = std::fopen(script.c_str(), "w");
        for (const char* line : kRun) std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
    const std::string out = dir + "-out.txt";
    const std::string cmd = std::string(TW_BINARY_PATH) + " --headless --data-dir " + dir + " < " + script + " > " + out;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);  // a first launch every time
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("process failed");
    }
    // The run must have come back to the menu.
    FILE* f = std::fopen(out.c_str(), "r");
    char line[512];
    std::string last;
    while (f && std::fgets(line, sizeof line, f))
        if (std::string(line).find("\"scene\":\"SignUpLoginScene\"") != std::string::npos) last = line;
    if (f) std::fclose(f);
    if (last.empty()) state.SkipWithError("the run did not return to the menu");
}
BENCHMARK(BM_ProcessMenuToMatchAndBack)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of the signed-in menu drawn offscreen by the SDL2 backend.
void BM_MenuFrameSdlOffscreen(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const auto appPtr = SignedInMenuApp(state, w, h, "/tmp/tw-bench-menu-frame");
    if (!appPtr) return;
    App& app = *appPtr;
    auto renderer = tw::SdlRenderer::CreateOffscreen(w, h);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    tw::Engine& engine = app.engine();
    engine.Draw(*renderer);  // first draw makes the textures
    // Drawn whole every time: the renderer forgets the picture it keeps.
    for (auto _ : state) {
        renderer->Invalidate();
        engine.Draw(*renderer);
    }
}
BENCHMARK(BM_MenuFrameSdlOffscreen)->Args({1080, 1920})->Args({540, 972})->Unit(benchmark::kMicrosecond);

}  // namespace
