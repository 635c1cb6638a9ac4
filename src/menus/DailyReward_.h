#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Component.h"

// The stored time of the next allowed spin of the prize wheel, and the reward
// period. Times here are local wall-clock times in 100 ns ticks since 0001-01-01;
// durations are in the same ticks.
class DailyReward_ : public tw::Component {
public:
    static DailyReward_* Instance;

    // The reward period (scene values) and the bounds of GetRandomReward.
    int32_t rewardHours = 6;
    int32_t rewardMinutes = 0;
    int32_t rewardSeconds = 0;
    int32_t minRewardValue = 50;
    int32_t maxRewardValue = 100;

    static constexpr const char* kKey = "DAILY_REWARD_TIME_MAINGAME";
    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
    // Ticks from 0001-01-01 to 1970-01-01, and the last tick of 9999-12-31.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;
    static constexpr int64_t kMaxTicks = 3155378975999999999;

    DailyReward_() { runsEveryFrame = false; }
    ~DailyReward_() override;
    void Awake() override;

    // The stored next-spin time, or now when none is stored (or it cannot be read).
    int64_t NextRewardTime() { return GetNextRewardTime(); }
    int64_t GetNextRewardTime();
    // NextRewardTime minus now (negative once it has passed).
    int64_t TimeUntilNextReward() { return NextRewardTime() - LocalNow(); }
    bool CanRewardNow() { return TimeUntilNextReward() <= 0; }
    // Now plus one reward period, stored.
    void ResetNextRewardTime();
    // Stores a local time in its 64-bit form and flushes the store at once.
    void SaveNextRewardTime(int64_t localTicks);
    // A whole number from minRewardValue to maxRewardValue, rounded down to a multiple of 5.
    int GetRandomReward();

    int64_t PeriodTicks() const;

    // The device's local time now.
    static int64_t LocalNow();
    // The stored form: the instant in UTC (local minus the UTC offset) in the low 62
    // bits, the top bit marking a local time.
    static int64_t EncodeLocal(int64_t localTicks, int64_t utcOffsetTicks);
    // Back to local time with the offset in force now; nothing for a value that is not
    // a local time in range.
    static std::optional<int64_t> DecodeLocal(int64_t stored, int64_t utcOffsetTicks);
    // "H:M:S" of a duration: its hours (days left out), minutes and seconds components.
    static std::string CountdownText(int64_t ticks);
};
