#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace tw {
class Engine;
class PreferencesStore;
class ServiceSettings;
class AudioDevice;
class RecordingAudioDevice;
class RetryingAudioDevice;
class HttpClient;
class SdlRenderer;
class DataDirLock;
}  // namespace tw

struct AppOptions {
    bool headless = false;
    std::string dataDir;       // empty: the user's data directory
    bool haveSeed = false;
    uint64_t seed = 0;
    int screenWidth = 0;       // 0: default
    int screenHeight = 0;
    bool logStderr = false;
    std::string firstScene = "StartupScene";
    // Keep preferences in memory and write no log file (simulation runs).
    bool ephemeral = false;
    // Start the account server in the data directory when no backend address
    // is set: window runs do unless told not to, headless runs only when asked.
    enum class EmbeddedBackend { Auto, On, Off } embeddedBackend = EmbeddedBackend::Auto;
    // Which ads the run shows: the house ads, none (requests are only logged), or
    // whatever network the ad controller's factory was given beforehand (tests).
    enum class Ads { House, Off, AsSet };
    Ads ads = Ads::House;
};

// One run of the game: data directory, log, stores, settings, network, audio,
// the engine and its first scene; then a window loop or the headless driver.
class App {
public:
    explicit App(AppOptions options);
    ~App();

    // Prepares everything and loads the first scene; false when the run cannot
    // go on. Another copy of the game on the same data directory is one such
    // case: nothing is touched then, and AnotherCopyRunning() says so.
    bool Init();
    bool AnotherCopyRunning() const { return anotherCopyRunning_; }
    std::string AnotherCopyMessage() const;
    int RunWindow();
    // The browser's frame loop on the page's canvas (returns at once; the page
    // drives the frames). With `driverMode` the clock moves only by driver lines.
    void RunBrowser(bool driverMode);
    int RunHeadless(std::istream& in, std::ostream& out);
    // Handles one driver line and returns the answer line (no newline).
    std::string HandleLine(const std::string& line);

    // Runs frames of `dt` until `seconds` of game time have passed.
    void Step(double seconds, double dt = 1.0 / 60.0);
    bool Screenshot(const std::string& path, std::string& error);

    tw::Engine& engine() { return *engine_; }
    tw::RecordingAudioDevice* recorder() { return recorder_; }
    const std::string& dataDir() const { return dataDir_; }
    const AppOptions& options() const { return options_; }

    static std::string DefaultDataDir();

private:
    void SetUpAudio(bool tryRealDevice);
    void StartEmbeddedBackend();

    AppOptions options_;
    std::string dataDir_;
    // Held for the whole run (released after the stores close); none for an
    // ephemeral run, which writes nothing.
    std::unique_ptr<tw::DataDirLock> lock_;
    bool anotherCopyRunning_ = false;
    std::unique_ptr<tw::PreferencesStore> prefs_;
    std::unique_ptr<tw::ServiceSettings> settings_;
    std::unique_ptr<tw::HttpClient> http_;
    std::unique_ptr<tw::AudioDevice> audio_;
    tw::RecordingAudioDevice* recorder_ = nullptr;   // headless runs
    tw::RetryingAudioDevice* retrying_ = nullptr;    // window runs
    std::unique_ptr<tw::Engine> engine_;
    std::unique_ptr<tw::SdlRenderer> offscreen_;
    std::unique_ptr<class EmbeddedBackend> backendServer_;
};
