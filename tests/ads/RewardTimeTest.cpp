// The stored time of the next spin: its 64-bit local-time form, the reward period,
// the countdown text and what happens to unreadable values and clocks set back.
#include <cstdint>
#include <limits>

#include "AdsFixture.h"

namespace ads_test {
namespace {

constexpr int64_t kSec = DailyReward_::kTicksPerSecond;
constexpr int64_t kMin = 60 * kSec;
constexpr int64_t kHour = 60 * kMin;
// 2026-12-24 00:00:00 as ticks since 0001-01-01 (1798070400 s after 1970-01-01).
constexpr int64_t kChristmasEve = DailyReward_::kUnixEpochTicks + int64_t(1798070400) * kSec;

// The stored number holds UTC ticks, and the offset is applied again on reading. In the fifth row
// the value is written at +120 minutes and read at -300, so the local time comes back 2 + 5 = 7
// hours earlier.
TEST(RewardTimeEncoding, RoundTripsAndFollowsTheOffsetInForce) {
    struct Case {
        int64_t local;
        int writeOffsetMin, readOffsetMin;
        int64_t readBack;  // local time read with the later offset
    } cases[] = {
        {kChristmasEve, 0, 0, kChristmasEve},
        {kChristmasEve + 6 * kHour, 330, 330, kChristmasEve + 6 * kHour},
        {kChristmasEve, -480, -480, kChristmasEve},
        {kChristmasEve, 0, 60, kChristmasEve + kHour},      // the zone moved an hour east
        {kChristmasEve, 120, -300, kChristmasEve - 7 * kHour},
        {DailyReward_::kMaxTicks, 0, 0, DailyReward_::kMaxTicks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        const int64_t stored = DailyReward_::EncodeLocal(c.local, c.writeOffsetMin * kMin);
        EXPECT_LT(stored, 0) << "the top bit marks a local time";
        // The mask drops the two top bits, which hold the kind of time, and leaves the 62 bits of
        // the tick count.
        EXPECT_EQ(uint64_t(stored) & 0x3FFFFFFFFFFFFFFFull, uint64_t(c.local - c.writeOffsetMin * kMin)) << "UTC ticks";
        EXPECT_EQ(DailyReward_::DecodeLocal(stored, c.readOffsetMin * kMin), c.readBack);
    }
    // One known value: midnight UTC, written in UTC.
    EXPECT_EQ(std::to_string(DailyReward_::EncodeLocal(kChristmasEve, 0)), "-8584035364854775808");
}

// Reading needs the top bit set, the next one clear and a tick count within the calendar. The
// largest int64 fails on the first condition, as its top bit is clear.
TEST(RewardTimeEncoding, ValuesOutsideTheLocalFormAreRefused) {
    const int64_t cases[] = {
        0,                                                        // no kind bits: not a local time
        int64_t(0x4000000000000000ull | uint64_t(kChristmasEve)),  // the UTC form
        -1,                                                       // both kind bits
        int64_t(0x8000000000000000ull | uint64_t(DailyReward_::kMaxTicks + 1)),  // past 9999-12-31
        std::numeric_limits<int64_t>::max(),
    };
    for (int64_t v : cases) EXPECT_FALSE(DailyReward_::DecodeLocal(v, 0).has_value()) << v;
}

// Parts are cut off, not rounded, and carry no leading zeros: one tick less than 6 hours reads
// 5:59:59. Whole days are dropped, so 30 hours and 5 seconds reads 6:0:5.
TEST(RewardTimeEncoding, CountdownShowsHoursMinutesSecondsWithoutDays) {
    struct Case {
        int64_t ticks;
        const char* text;
    } cases[] = {
        {5 * kHour + 3 * kMin + 7 * kSec, "5:3:7"}, {6 * kHour, "6:0:0"},         {6 * kHour - 1, "5:59:59"},
        {59 * kSec + kSec / 2, "0:0:59"},            {30 * kHour + 5 * kSec, "6:0:5"}, {kSec, "0:0:1"},
    };
    for (const Case& c : cases) EXPECT_EQ(DailyReward_::CountdownText(c.ticks), c.text) << c.ticks;
}

TEST(RewardPeriod, FirstLaunchIsReadyAndASpinStartsTheCountdown) {
    AdsSession s;
    s.SignInAsGuest();
    EXPECT_FALSE(s.Prefs().contains(DailyReward_::kKey));
    EXPECT_EQ(s.TextOf("dailyRewardText"), "Ready..");
    EXPECT_TRUE(s.Find("dailyRewardBtn")["interactable"].get<bool>());

    // Called directly to start a spin as a finished video would, without playing an ad.
    s.Wheel().TurnWheel_AfterWatchVideo();
    s.Step(1.0 / 60.0);
    const std::string after = s.TextOf("dailyRewardText");
    // The text falls to 5:59:59 as soon as a single tick of the period has passed, so both
    // readings are accepted.
    EXPECT_TRUE(after == "Next Spin after\n5:59:59" || after == "Next Spin after\n6:0:0") << after;
    EXPECT_FALSE(s.Find("dailyRewardBtn")["interactable"].get<bool>());
    // Stored in its 64-bit form, one period ahead.
    const std::string stored = s.Prefs()[DailyReward_::kKey].get<std::string>();
    const int64_t offset = int64_t(s.engine().device.UtcOffsetSeconds()) * kSec;
    const auto next = DailyReward_::DecodeLocal(std::stoll(stored), offset);
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(double(*next - DailyReward_::LocalNow()), double(6 * kHour), double(kSec));

    s.Step(4.7);  // the spin ends
    s.Clock({{"shift_seconds", 2 * 3600 + 60}});
    s.Step(1.0 / 60.0);
    // About 5 s of play and a shift of 2 h 1 min leave roughly 3:58:55; comparing just the first
    // digit of the minutes keeps the check independent of exact seconds.
    EXPECT_EQ(s.TextOf("dailyRewardText").substr(0, 19), "Next Spin after\n3:5");
    // Shifts add up: 2 h 1 min and 4 h make 6 h 1 min, one minute more than the period.
    s.Clock({{"shift_seconds", 4 * 3600}});  // past the stored time
    s.Step(1.0 / 60.0);
    EXPECT_EQ(s.TextOf("dailyRewardText"), "Ready..");
    EXPECT_TRUE(s.Find("dailyRewardBtn")["interactable"].get<bool>());
}

TEST(RewardPeriod, AChangedUtcOffsetKeepsTheWait) {
    AdsSession s;
    s.SignInAsGuest();
    s.Clock({{"utc_offset_minutes", 60}});
    s.Wheel().TurnWheel_AfterWatchVideo();
    s.Step(1);
    const int64_t before = s.Daily().TimeUntilNextReward();
    const int64_t localBefore = DailyReward_::LocalNow();
    const json moved = s.Clock({{"utc_offset_minutes", -300}});
    EXPECT_EQ(moved["utc_offset_minutes"], -300);
    EXPECT_EQ(DailyReward_::LocalNow() - localBefore, -6 * kHour) << "the local clock moved";
    // No step lies between the two readings, so they can be compared exactly although local time
    // jumped by six hours.
    EXPECT_EQ(s.Daily().TimeUntilNextReward(), before) << "the stored time moved with it";
}

TEST(RewardPeriod, AClockSetBackNeverShowsMoreThanOnePeriod) {
    AdsSession s;
    s.SignInAsGuest();
    s.Wheel().TurnWheel_AfterWatchVideo();
    s.Step(5);
    s.Log();
    // Uncapped, the wait would now read almost 16 hours. It is cut to one full period instead, and
    // the single log line shows that this happens once and not on each frame.
    s.Clock({{"shift_seconds", -10 * 3600}});
    s.Step(1.0 / 60.0);
    EXPECT_EQ(s.TextOf("dailyRewardText"), "Next Spin after\n6:0:0");
    s.Step(2);
    EXPECT_EQ(s.TextOf("dailyRewardText"), "Next Spin after\n5:59:58") << "and it counts down from there";
    EXPECT_EQ(s.CountLogContaining(s.Log(), "more than one reward period away"), 1);
}

TEST(RewardPeriod, UnreadableStoredTimesAllowASpinWithOneLogLine) {
    // The first four are not numbers that fit 64 bits; the last three parse, but are not in the
    // local-time form.
    const std::string cases[] = {"soon", "12x", "-", "99999999999999999999", "0",
                                 std::to_string(std::numeric_limits<int64_t>::max()), "-1"};
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad);
        AdsSession s;
        s.SignInAsGuest();
        s.SetPref(DailyReward_::kKey, bad);
        s.Log();
        s.Step(1);
        EXPECT_EQ(s.TextOf("dailyRewardText"), "Ready..");
        EXPECT_TRUE(s.Find("dailyRewardBtn")["interactable"].get<bool>());
        // A full second of frames has passed, so a count of 1 also proves that the bad value is
        // not reported again on every frame.
        EXPECT_EQ(s.CountLogContaining(s.Log(), "DailyReward_: stored"), 1);
        // A spin replaces it with a good value.
        s.Wheel().TurnWheel_AfterWatchVideo();
        // A value in the local form has its top bit set and is therefore negative.
        EXPECT_LT(std::stoll(s.Prefs()[DailyReward_::kKey].get<std::string>()), 0);
    }
}

TEST(RewardPeriod, RandomRewardIsAMultipleOfFiveWithinTheBounds) {
    AdsSession s;
    s.Step(0.1);
    // Both start outside the expected range, so they end at 50 and 100 only if those very values
    // were drawn; a range that left out its upper end would fail.
    int low = 1000, high = 0;
    for (int i = 0; i < 400; ++i) {
        const int r = s.Daily().GetRandomReward();
        EXPECT_EQ(r % 5, 0);
        low = std::min(low, r), high = std::max(high, r);
    }
    EXPECT_EQ(low, 50);
    EXPECT_EQ(high, 100);
}

}  // namespace
}  // namespace ads_test
