#pragma once
// The real game, headless, on a fixed seed and a screen of the given size, with
// its own throwaway data directory: what the frame benchmarks drive.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "platform/Engine.h"

class HeadlessBenchApp {
public:
    HeadlessBenchApp(int width, int height) {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("tw-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        AppOptions o;
        o.headless = true;
        o.dataDir = dir_.string();
        o.haveSeed = true;
        o.seed = 1;
        o.screenWidth = width;
        o.screenHeight = height;
        app_ = std::make_unique<App>(o);
        app_->Init();
    }
    ~HeadlessBenchApp() {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    nlohmann::json Send(const nlohmann::json& cmd) { return nlohmann::json::parse(app_->HandleLine(cmd.dump())); }
    tw::Engine& engine() { return app_->engine(); }
    App& app() { return *app_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
};
