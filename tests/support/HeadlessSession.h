#pragma once
// A headless game session for scenario tests: a fresh data directory, the real
// app on a virtual clock, and the driver's commands as plain calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "platform/Engine.h"

namespace testing_support {

using nlohmann::json;

// A temporary directory removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("tw-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class HeadlessSession {
public:
    // Starts the app in `dataDir` (a fresh temporary one when empty).
    explicit HeadlessSession(std::string dataDir = "", uint64_t seed = 1, int width = 1080, int height = 1920,
                             std::string firstScene = "StartupScene", AppOptions::Ads ads = AppOptions::Ads::Off) {
        if (dataDir.empty()) {
            temp_ = std::make_unique<TempDir>();
            dataDir = temp_->str();
        }
        AppOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        o.haveSeed = true;
        o.seed = seed;
        o.screenWidth = width;
        o.screenHeight = height;
        o.firstScene = std::move(firstScene);
        // No ads unless a test asks: an interstitial covers the screen and stops game
        // time in the middle of flows that are not about ads.
        o.ads = ads;
        app_ = std::make_unique<App>(o);
        app_->Init();
    }

    // Sends one command; the answer must be ok unless `expectOk` is false.
    json Send(const json& cmd, bool expectOk = true) {
        json answer = json::parse(app_->HandleLine(cmd.dump()));
        if (expectOk) {
            EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
        }
        return answer;
    }
    json SendLine(const std::string& line) { return json::parse(app_->HandleLine(line)); }

    json Step(double seconds) { return Send({{"cmd", "step"}, {"seconds", seconds}}); }
    std::string Scene() { return Send({{"cmd", "scene"}})["scene"].get<std::string>(); }
    json Find(const std::string& name) { return Send({{"cmd", "find"}, {"name", name}})["object"]; }
    json Tap(const std::string& name) { return Send({{"cmd", "tap"}, {"name", name}}); }
    json Prefs() { return Send({{"cmd", "prefs"}})["prefs"]; }
    json Globals() { return Send({{"cmd", "globals"}})["globals"]; }
    std::vector<std::string> Log() { return Send({{"cmd", "log"}})["lines"].get<std::vector<std::string>>(); }
    std::vector<std::string> Sounds() { return Send({{"cmd", "sounds"}})["played"].get<std::vector<std::string>>(); }
    void SetPref(const std::string& key, const json& value) { Send({{"cmd", "set_pref"}, {"key", key}, {"value", value}}); }
    void SetGlobal(const std::string& name, const json& value) { Send({{"cmd", "set_global"}, {"name", name}, {"value", value}}); }
    void Load(const std::string& scene) { Send({{"cmd", "load"}, {"scene", scene}}); }

    App& app() { return *app_; }
    tw::Engine& engine() { return app_->engine(); }
    const std::string& dataDir() const { return app_->dataDir(); }

private:
    std::unique_ptr<TempDir> temp_;
    std::unique_ptr<App> app_;
};

}  // namespace testing_support
