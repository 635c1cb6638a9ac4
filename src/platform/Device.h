#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace tw {

enum class Reachability { None, Carrier, Lan };

// What the device reports: screen, sleep setting, network reachability and the
// local clock. Headless runs set these by command.
class Device {
public:
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool neverSleep = false;
    Reachability reachability = Reachability::Lan;

    // Seconds east of UTC of the local time zone.
    int utcOffsetSeconds = 0;
    // Local wall-clock time as seconds since the Unix epoch (UTC-based), plus an offset a test may set.
    int64_t nowOffsetSeconds = 0;
    int64_t UnixNow() const {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + nowOffsetSeconds;
    }

    static const char* ReachabilityName(Reachability r) {
        return r == Reachability::None ? "none" : r == Reachability::Carrier ? "carrier" : "lan";
    }
};

}  // namespace tw
