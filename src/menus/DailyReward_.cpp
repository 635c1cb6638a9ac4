/*
 * Keeps the time of the next allowed spin in the preferences and answers how long is left. Reading
 * goes from text to a 64-bit number to DecodeLocal; saving takes the same path backwards through
 * EncodeLocal. The instant is stored in UTC, so a change of time zone moves the local reading but
 * not the wait. Text that cannot be read counts as "now", which allows a spin.
 */
#include "menus/DailyReward_.h"

#include <charconv>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/Services.h"

DailyReward_* DailyReward_::Instance = nullptr;

namespace {
constexpr uint64_t kKindMask = 0xC000000000000000ull;
constexpr uint64_t kLocalMark = 0x8000000000000000ull;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;

// One line per unreadable stored text for the run, not one per frame.
void ReportOnce(const std::string& text, const std::string& why) {
    // Remembers just the last text reported, so a different unreadable text is logged again.
    static std::string reported;
    if (reported == text) return;
    reported = text;
    tw::Log::Write("DailyReward_: stored " + std::string(DailyReward_::kKey) + " \"" + text.substr(0, 40) + "\" " + why +
                   "; a spin is allowed now");
}
}  // namespace

DailyReward_::~DailyReward_() {
    if (Instance == this) Instance = nullptr;
}

void DailyReward_::Awake() { Instance = this; }

int64_t DailyReward_::LocalNow() {
    // One microsecond is ten ticks of 100 ns.
    return tw::Engine::Get().device.LocalNowMicros() * 10 + kUnixEpochTicks;
}

int64_t DailyReward_::PeriodTicks() const {
    // Widened to 64 bits before multiplying: six hours are already 216,000,000,000 ticks, too many
    // for 32 bits.
    return (int64_t(rewardHours) * 3600 + int64_t(rewardMinutes) * 60 + int64_t(rewardSeconds)) * kTicksPerSecond;
}

int64_t DailyReward_::EncodeLocal(int64_t localTicks, int64_t utcOffsetTicks) {
    const int64_t utc = localTicks - utcOffsetTicks;
    // The top bit is set, so the number is saved as negative decimal text.
    return int64_t((uint64_t(utc) & kTicksMask) | kLocalMark);
}

std::optional<int64_t> DailyReward_::DecodeLocal(int64_t stored, int64_t utcOffsetTicks) {
    // Both top bits must match: 10 passes, while 00, 01 and 11 are refused.
    if ((uint64_t(stored) & kKindMask) != kLocalMark) return std::nullopt;
    const int64_t utc = int64_t(uint64_t(stored) & kTicksMask);
    if (utc > kMaxTicks) return std::nullopt;
    return utc + utcOffsetTicks;
}

int64_t DailyReward_::GetNextRewardTime() {
    const int64_t now = LocalNow();
    const std::string text = tw::Prefs::GetString(kKey);
    if (text.empty()) return now;
    int64_t stored = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stored);
    // The whole text must be used up, so "123abc" is refused although it starts with a number.
    if (ec != std::errc() || end != text.data() + text.size()) {
        ReportOnce(text, "is not a 64-bit number");
        return now;
    }
    const int64_t offset = int64_t(tw::Engine::Get().device.UtcOffsetSeconds()) * kTicksPerSecond;
    const std::optional<int64_t> next = DecodeLocal(stored, offset);
    if (!next) {
        ReportOnce(text, "is not a local time in range");
        return now;
    }
    // A clock set back (or a time stored far ahead) would make the player wait
    // longer than one period; the wait restarts at one period from now instead.
    const int64_t period = PeriodTicks();
    if (*next - now > period) {
        tw::Log::Write("DailyReward_: the next spin was more than one reward period away; it is now one period from now");
        SaveNextRewardTime(now + period);
        return now + period;
    }
    return *next;
}

void DailyReward_::ResetNextRewardTime() { SaveNextRewardTime(LocalNow() + PeriodTicks()); }

void DailyReward_::SaveNextRewardTime(int64_t localTicks) {
    const int64_t offset = int64_t(tw::Engine::Get().device.UtcOffsetSeconds()) * kTicksPerSecond;
    tw::Prefs::SetString(kKey, std::to_string(EncodeLocal(localTicks, offset)));
    tw::Prefs::Save();
}

int DailyReward_::GetRandomReward() {
    const int v = tw::Engine::Get().random.Range(minRewardValue, maxRewardValue + 1);
    // Integer division rounds down: 73 gives 14 and then 70. A minimum that is no multiple of 5
    // can be undercut, as 52 gives 50.
    return v / 5 * 5;
}

std::string DailyReward_::CountdownText(int64_t ticks) {
    const int64_t secs = ticks / kTicksPerSecond;
    // Parts are not zero-padded, and whole days drop out: 90061 seconds (a day, an hour, a minute
    // and a second) reads "1:1:1".
    return std::to_string(secs / 3600 % 24) + ":" + std::to_string(secs / 60 % 60) + ":" + std::to_string(secs % 60);
}
