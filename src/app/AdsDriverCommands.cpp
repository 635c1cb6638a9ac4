// Driver commands for the device clock and the ads:
//   {"cmd":"clock","shift_seconds":N}        moves the local clock forwards or backwards
//   {"cmd":"clock","utc_offset_minutes":M}   sets the UTC offset (-840..840)
//   {"cmd":"clock"}                          only reads it
// each answering {"local":"YYYY-MM-DD HH:MM:SS","utc_offset_minutes":M,"local_ms":...};
//   {"cmd":"ads"} answers {"banner":S,"interstitial":S,"rewarded":S,"timeScale":T},
// S being "none", "loading", "loaded", "showing", "hidden" or "destroyed".
#include <cmath>

#include "app/App.h"
#include "app/DriverCommands.h"
#include "online/ads/GoogleAdMobController.h"
#include "platform/Engine.h"

using nlohmann::json;

namespace {

json ClockAnswer(const tw::Device& d) {
    const int64_t local = d.LocalNowMicros();
    return json{{"local", tw::Device::FormatMicros(local)},
                {"utc_offset_minutes", d.UtcOffsetSeconds() / 60},
                {"local_ms", local / 1000}};
}

}  // namespace

TW_DRIVER_COMMAND("clock", [](const json& req, App& app) {
    auto& d = app.engine().device;
    if (req.contains("shift_seconds")) {
        const double s = DriverCommands::Number(req, "shift_seconds");
        // A century either way is more than any test of the reward period needs.
        if (!std::isfinite(s) || std::fabs(s) > 100.0 * 366 * 86400) throw DriverError("\"shift_seconds\" is out of range");
        d.ShiftClock(int64_t(std::llround(s)));
    }
    if (req.contains("utc_offset_minutes")) {
        const double m = DriverCommands::Number(req, "utc_offset_minutes");
        if (!std::isfinite(m) || m < -840 || m > 840 || m != std::floor(m))
            throw DriverError("\"utc_offset_minutes\" must be a whole number from -840 to 840");
        d.SetUtcOffsetSeconds(int(m) * 60);
    }
    return ClockAnswer(d);
});

TW_DRIVER_COMMAND("ads", [](const json&, App& app) {
    GoogleAdMobController* c = GoogleAdMobController::instance;
    auto state = [c](ads::AdFormat f) { return std::string(ads::StateName(c ? c->State(f) : ads::AdState::None)); };
    return json{{"banner", state(ads::AdFormat::Banner)},
                {"interstitial", state(ads::AdFormat::Interstitial)},
                {"rewarded", state(ads::AdFormat::Rewarded)},
                {"timeScale", app.engine().clock.timeScale}};
});
