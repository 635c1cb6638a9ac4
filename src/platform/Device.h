#pragma once
#include <cstdint>
#include <string>

namespace tw {

enum class Reachability { None, Carrier, Lan };

// What the device reports: screen, sleep setting, network reachability, the local
// clock with its UTC offset, and a strip at the bottom of the screen that an
// overlay (the banner) keeps for itself. Headless runs and tests set these.
class Device {
public:
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool neverSleep = false;
    Reachability reachability = Reachability::Lan;

    // Pixels at the bottom of the screen kept by an overlay: the scenes' canvases
    // and cameras lay themselves out in the screen above it.
    int bottomInsetPixels = 0;
    // The screen height left to the scenes.
    int SceneHeight() const { return bottomInsetPixels > 0 && bottomInsetPixels < screenHeight ? screenHeight - bottomInsetPixels : screenHeight; }

    // ---- Clock -------------------------------------------------------------------
    static constexpr int64_t kMicrosPerSecond = 1000000;

    // Now in UTC, microseconds since 1970-01-01: the system clock, or (headless runs)
    // a start instant plus the run's virtual time; plus any shift set by ShiftClock.
    int64_t UtcNowMicros() const;
    // Now in local time (UTC plus the offset in force), microseconds since 1970-01-01.
    int64_t LocalNowMicros() const { return UtcNowMicros() + int64_t(UtcOffsetSeconds()) * kMicrosPerSecond; }
    // Seconds east of UTC: the system time zone's offset now, unless one was set.
    int UtcOffsetSeconds() const;
    void SetUtcOffsetSeconds(int seconds);
    // Moves the clock forwards (positive) or backwards, as a player changing the date would.
    void ShiftClock(int64_t seconds) { shiftMicros_ += seconds * kMicrosPerSecond; }
    // From now on the clock advances with `*runSeconds` (a virtual clock), from the
    // present instant.
    void FollowVirtualClock(const double* runSeconds);
    // "YYYY-MM-DD HH:MM:SS" of a time in microseconds since 1970-01-01.
    static std::string FormatMicros(int64_t micros);

    static const char* ReachabilityName(Reachability r) {
        return r == Reachability::None ? "none" : r == Reachability::Carrier ? "carrier" : "lan";
    }

private:
    int64_t shiftMicros_ = 0;
    const double* virtualSeconds_ = nullptr;
    double virtualBase_ = 0;
    int64_t virtualStartMicros_ = 0;
    bool offsetSet_ = false;
    int offsetSeconds_ = 0;
};

}  // namespace tw
