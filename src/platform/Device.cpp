/*
 * Supplies the time and UTC offset, from the system clock or from a run's own seconds counter, and
 * formats timestamps as text. A separate shift is added on top of either source.
 */
#include "platform/Device.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tw {

namespace {
int64_t SystemUtcMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian calendar).
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Counts from 1 March of year 0, so the leap day ends each counted year and months need no
    // leap test. Day 0 gives March-based year 1969, day 306, hence 1 January, and the last step
    // moves the year to 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}
}  // namespace

int64_t Device::UtcNowMicros() const {
    int64_t base;
    if (virtualSeconds_) base = virtualStartMicros_ + int64_t(std::llround((*virtualSeconds_ - virtualBase_) * 1e6));
    else base = SystemUtcMicros();
    return base + shiftMicros_;
}

int Device::UtcOffsetSeconds() const {
    if (offsetSet_) return offsetSeconds_;
    // The offset is looked up for the device's own time, shift included, so daylight saving
    // follows that date.
    const std::time_t now = std::time_t(UtcNowMicros() / kMicrosPerSecond);
    std::tm local{};
    localtime_r(&now, &local);
    return int(local.tm_gmtoff);
}

void Device::SetUtcOffsetSeconds(int seconds) {
    offsetSet_ = true;
    offsetSeconds_ = seconds;
}

void Device::FollowVirtualClock(const double* runSeconds) {
    // The shift is taken out because UtcNowMicros() adds it again. This must run before the clock
    // pointer changes, so that time continues from its present value.
    virtualStartMicros_ = UtcNowMicros() - shiftMicros_;
    virtualSeconds_ = runSeconds;
    virtualBase_ = runSeconds ? *runSeconds : 0;
}

std::string Device::FormatMicros(int64_t micros) {
    int64_t secs = micros / kMicrosPerSecond;
    // Division truncates towards zero, so negative times are moved down here and again for days:
    // -1 microsecond prints as 1969-12-31 23:59:59.
    if (micros % kMicrosPerSecond < 0) --secs;
    int64_t days = secs / 86400, rest = secs % 86400;
    if (rest < 0) rest += 86400, --days;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", (long long)y, m, d, int(rest / 3600),
                  int(rest / 60 % 60), int(rest % 60));
    return buf;
}

}  // namespace tw
