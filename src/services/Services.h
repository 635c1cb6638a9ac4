#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tw {

class PreferencesStore;
class ServiceSettings;
class AudioDevice;
class HttpClient;

// The outside-world services of this run, set up once by the application and
// reached from anywhere on the main thread.
struct Services {
    static PreferencesStore* prefs;
    static ServiceSettings* settings;
    static AudioDevice* audio;
    static HttpClient* http;
    // Synthesised clips by sound name ("Dice_Sound", "BG_Sound", ...).
    static std::map<std::string, uint32_t> clips;
};

// The persistent key-value preferences (integers and texts under text keys).
// A read of an absent key gives the reader's default.
struct Prefs {
    static int GetInt(std::string_view key, int def = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void Save();
};

}  // namespace tw
