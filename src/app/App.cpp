#include "app/App.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/DriverCommands.h"
#include "app/EmbeddedBackend.h"
#include "online/ads/GoogleAdMobController.h"
#include "online/ads/HouseAdNetwork.h"
#include "services/GLOBALS.h"
#include "platform/AudioDevice.h"
#include "platform/RetryingAudioDevice.h"
#include "services/DataDirLock.h"
#include "services/DataFiles.h"
#include "platform/Engine.h"
#include "platform/FramePacer.h"
#include "services/HttpClient.h"
#include "platform/Log.h"
#include "services/PreferencesStore.h"
#include "platform/SdlRenderer.h"
#include "platform/Reachability.h"
#include "platform/Window.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "platform/UiInput.h"

namespace fs = std::filesystem;

void LoadGameSounds(tw::AudioDevice& device, bool synthesize);  // GameSounds.cpp
void SetUpSharing(App& app);                                     // SetUpSharing.cpp

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
    if (anotherCopyRunning_) return;  // it set up nothing, and the services are the other run's
    engine_.reset();
    backendServer_.reset();  // stops the embedded account server
    tw::Services::prefs = nullptr;
    tw::Services::settings = nullptr;
    tw::Services::http = nullptr;
    tw::Services::audio = nullptr;
    tw::Services::clips.clear();
    offscreen_.reset();
    audio_.reset();
    http_.reset();
    settings_.reset();
    prefs_.reset();
    tw::Log::CloseFile();
}

std::string App::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tumblewick").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "tumblewick").string();
    return (fs::temp_directory_path() / "tumblewick").string();
}

void App::StartEmbeddedBackend() {
    using Mode = AppOptions::EmbeddedBackend;
    const bool wanted = options_.embeddedBackend == Mode::On ||
                        (options_.embeddedBackend == Mode::Auto && !options_.headless);
    // An address set to empty text switches accounts off on purpose.
    if (!wanted || options_.ephemeral || settings_->SourceOf(tw::Setting::BackendUrl) != tw::ServiceSettings::Source::Unset)
        return;
    backendServer_ = std::make_unique<EmbeddedBackend>();
    std::string error;
    const std::string url = backendServer_->Start(dataDir_, error);
    if (url.empty()) {
        tw::Log::Write("accounts: no server of our own either: " + error);
        backendServer_.reset();
        return;
    }
    // This run's address, as if the player had set it.
    setenv("TUMBLEWICK_BACKEND_URL", url.c_str(), 1);
    settings_->Load(dataDir_);
    unsetenv("TUMBLEWICK_BACKEND_URL");
    tw::Log::Write("accounts: started the account server in the data directory at " + url);
}

void App::SetUpAudio(bool tryRealDevice) {
    if (tryRealDevice) {
        // A run with a window keeps asking for a sound device that is missing (or
        // goes away), now and then and when the system announces one.
        auto& e = *engine_;
        auto dev = std::make_unique<tw::RetryingAudioDevice>(
            [](std::string* error) -> std::unique_ptr<tw::AudioDevice> { return tw::SdlMixerAudioDevice::Open(error); },
            e.clock.unscaledTime);
        retrying_ = dev.get();
        e.framePollers.push_back([this, &e] { retrying_->Poll(e.clock.unscaledTime); });
        audio_ = std::move(dev);
    } else {
        auto rec = std::make_unique<tw::RecordingAudioDevice>();
        recorder_ = rec.get();
        audio_ = std::move(rec);
    }
    tw::Services::audio = audio_.get();
    LoadGameSounds(*audio_, recorder_ == nullptr);
}

std::string App::AnotherCopyMessage() const {
    return "Tumblewick is already running with the data directory " + dataDir_ +
           ". Only one copy can use it at a time; close the other one first.";
}

bool App::Init() {
    dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    // Two copies on one data directory would each write their own idea of the
    // wallet over the other's; the second one stops before touching anything.
    std::string lockProblem;
    if (!options_.ephemeral) {
        lock_ = std::make_unique<tw::DataDirLock>();
        const auto locked = lock_->Acquire(dataDir_, &lockProblem);
        if (locked == tw::DataDirLock::Result::HeldByAnother) {
            anotherCopyRunning_ = true;
            return false;
        }
        if (locked == tw::DataDirLock::Result::Locked) lockProblem.clear();
    }
    tw::Log::SetStderr(options_.logStderr);
    tw::Log::SetCapture(options_.headless);
    std::string error;
    if (options_.ephemeral) {
        // nothing on disk
    } else if (tw::DirectoryIsWritable(dataDir_, &error)) {
        tw::Log::OpenFile((fs::path(dataDir_) / "tumblewick.log").string());
    } else {
        tw::Log::Write("data directory " + dataDir_ + " is not writable (" + error +
                       "); settings are kept in memory for this run");
    }
    if (!lockProblem.empty())
        tw::Log::Write("data directory lock unavailable (" + lockProblem + "); going on without it");
    GLOBALS::Reset();
    if (options_.ads == AppOptions::Ads::House)
        GoogleAdMobController::networkFactory = [](tw::GameObject* host) { return std::make_unique<HouseAdNetwork>(host); };
    else if (options_.ads == AppOptions::Ads::Off)
        GoogleAdMobController::networkFactory = nullptr;

    engine_ = std::make_unique<tw::Engine>(options_.headless);
    auto& e = *engine_;
    if (options_.haveSeed) e.random.Seed(options_.seed);
    else e.random.Seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (options_.screenWidth > 0 && options_.screenHeight > 0) {
        e.device.screenWidth = options_.screenWidth;
        e.device.screenHeight = options_.screenHeight;
    }
    // Headless runs are on a virtual clock: the device's local time moves with it.
    if (options_.headless) e.device.FollowVirtualClock(&e.clock.unscaledTime);

    prefs_ = std::make_unique<tw::PreferencesStore>();
    prefs_->Open(options_.ephemeral ? std::string() : dataDir_,
                 options_.ephemeral ? tw::CredentialStore::Mode::FileOnly : tw::CredentialStore::Mode::Auto);
    tw::Services::prefs = prefs_.get();
    settings_ = std::make_unique<tw::ServiceSettings>();
    settings_->Load(dataDir_);
    StartEmbeddedBackend();
    tw::Services::settings = settings_.get();
    http_ = std::make_unique<tw::HttpClient>();
    tw::Services::http = http_.get();
    e.framePollers.push_back([this] { http_->Poll(); });
    e.keepAwake.push_back([this] { return http_->Pending() > 0; });

    SetUpAudio(!options_.headless);
    // A window run reports the system's network; headless runs keep what the driver sets.
    if (!options_.headless) tw::SystemReachability::Follow(e);
    SetUpSharing(*this);
    e.LoadSceneNow(options_.firstScene);
    return true;
}

void App::Step(double seconds, double dt) {
    if (dt <= 0) dt = 1.0 / 60.0;
    auto& e = *engine_;
    const double target = e.clock.time + seconds;
    const double realTarget = e.clock.unscaledTime + seconds;
    // Frames of dt until the target is reached (a small tolerance for rounding).
    // While game time runs at another pace (a sign-in screen stops it), the
    // frames' own clock measures the step instead. The count bound ends the
    // loop even where dt is too small to move a large clock value.
    const double maxFrames = std::ceil(seconds / dt) + 1;
    for (double n = 0; n < maxFrames && !e.quitRequested; ++n) {
        const bool reached = e.clock.timeScale == 1.f ? e.clock.time + 1e-9 >= target
                                                      : e.clock.unscaledTime + 1e-9 >= realTarget;
        if (reached) break;
        e.Frame(dt);
    }
}

bool App::Screenshot(const std::string& path, std::string& error) {
    auto& d = engine_->device;
    if (!offscreen_) offscreen_ = tw::SdlRenderer::CreateOffscreen(d.screenWidth, d.screenHeight);
    if (!offscreen_) {
        error = "offscreen drawing is not available";
        return false;
    }
    offscreen_->ResizeOffscreen(d.screenWidth, d.screenHeight);
    engine_->Draw(*offscreen_);
    if (!offscreen_->SavePng(path, &error)) {
        if (error.empty()) error = "could not write " + path;
        return false;
    }
    return true;
}

std::string App::HandleLine(const std::string& line) {
    nlohmann::json answer;
    try {
        nlohmann::json req;
        if (DriverCommands::TooDeep(line))
            throw DriverError("malformed line: nested deeper than " + std::to_string(DriverCommands::kMaxDepth) + " levels");
        try {
            req = nlohmann::json::parse(line);
        } catch (const std::exception& ex) {
            throw DriverError(std::string("malformed line: ") + ex.what());
        }
        if (!req.is_object()) throw DriverError("a command must be a JSON object");
        const std::string cmd = DriverCommands::String(req, "cmd");
        const DriverHandler* h = DriverCommands::Find(cmd);
        if (!h) throw DriverError("unknown command \"" + cmd + "\"");
        answer = (*h)(req, *this);
        if (!answer.is_object()) answer = nlohmann::json::object();
        answer["ok"] = true;
    } catch (const DriverError& ex) {
        answer = {{"ok", false}, {"error", ex.what()}};
    } catch (const std::exception& ex) {
        answer = {{"ok", false}, {"error", std::string("command failed: ") + ex.what()}};
    }
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int App::RunHeadless(std::istream& in, std::ostream& out) {
    std::string line;
    while (!engine_->quitRequested && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << HandleLine(line) << '\n';
        out.flush();
    }
    return 0;
}

int App::RunWindow() {
    auto& e = *engine_;
    const int w = options_.screenWidth > 0 ? options_.screenWidth : 540;
    const int h = options_.screenHeight > 0 ? options_.screenHeight : 972;
    std::string error;
    auto window = tw::Window::Open(e, w, h, &error);
    if (!window) {
        std::cerr << error << "\n";
        return 1;
    }
    if (retrying_)
        window->onAudioDevice = [this, &e](bool added) {
            if (added) retrying_->DeviceAdded(e.clock.unscaledTime);
            else retrying_->DeviceRemoved(e.clock.unscaledTime);
        };
    // Frames follow the display's refresh while something moves; otherwise the loop
    // sleeps until input comes or the next delayed call or timed wait is due.
    using SteadyClock = std::chrono::steady_clock;
    const double period = window->RefreshPeriod();
    tw::FramePacer pacer(period);
    auto last = SteadyClock::now();
    auto nextFrame = last;
    while (!e.quitRequested) {
        window->PumpEvents(std::chrono::duration<double>(nextFrame - SteadyClock::now()).count());
        if (e.quitRequested) break;
        const auto now = SteadyClock::now();
        // Woken by an event that needs no frame (focus, a key with no meaning here).
        const bool slept = now >= nextFrame;
        if (!slept && !e.input.HasQueued() && !e.redrawRequested()) continue;
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        e.Frame(pacer.Step(elapsed, slept));
        const double sleep = pacer.Plan(e.NextWake(), e.clock.timeScale);
        // Frames on time keep to the refresh grid: the waits end on whole milliseconds
        // a little late, which must not add up to a slower beat than the display's.
        const auto step = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(sleep));
        const auto periodSteps = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(period));
        const bool onTime = now >= nextFrame && now - nextFrame < periodSteps / 2;
        nextFrame = (onTime ? nextFrame : now) + step;
    }
    return 0;
}
