#pragma once
// The app of the menu frame benchmarks: headless at the given size, a fresh data
// folder, signed in as a guest and standing on the main menu.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"

inline std::unique_ptr<App> SignedInMenuApp(benchmark::State& state, int w, int h, const std::string& dir) {
    std::filesystem::remove_all(dir);
    AppOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.haveSeed = true;
    o.seed = 1;
    o.screenWidth = w;
    o.screenHeight = h;
    auto app = std::make_unique<App>(o);
    if (!app->Init()) {
        state.SkipWithError("app did not start");
        return nullptr;
    }
    for (const char* line : {R"({"cmd":"step","seconds":1.7})", R"({"cmd":"tap","name":"Name_Edit_Pressed"})",
                             R"({"cmd":"step","seconds":0.35})", R"({"cmd":"tap","name":"Enter_Name_Function"})",
                             R"({"cmd":"step","seconds":0.35})"})
        app->HandleLine(line);
    return app;
}
