#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace tw {
class GameObject;
class UiButton;
class UiText;
}  // namespace tw

// The prize wheel of the menu's spin panel: twelve 30-degree sectors. A spin is
// paid for with a rewarded video; when its reward arrives the wheel turns for 4 s,
// stops on a sector drawn at random and pays that sector's coins. The wheel keeps
// a coin counter of its own whose changes reach the wallet at the end of each
// count-up.
class FortuneWheelManager : public tw::Component {
public:
    static FortuneWheelManager* instance;

    bool _isStarted = false;                 // the wheel is turning
    std::array<float, 12> _sectorsAngles{};  // stop angles, degrees
    float _finalAngle = 0;                   // target rotation of this spin, degrees
    float _startAngle = 0;                   // rotation the spin starts from; after a spin, the resting angle
    float _currentLerpRotationTime = 0;      // seconds since the spin started, at most 4

    // ---- Scene references and values ----------------------------------------------
    tw::UiButton* TurnButton = nullptr;
    tw::GameObject* Circle = nullptr;         // the wheel; its z rotation turns it
    tw::UiText* CoinsDeltaText = nullptr;     // "+prize", shown for 1.5 s
    tw::UiText* CurrentCoinsText = nullptr;   // the spin panel's coin read-out
    int32_t TurnCost = 0;                     // coins a spin takes from the counter
    int32_t CurrentCoinsAmount = 0;           // the wheel's counter
    int32_t PreviousCoinsAmount = 0;          // the counter before its last change
    tw::AudioSource coinSound;                // a spin is accepted
    tw::AudioSource scoreIncSound;            // a prize is paid
    tw::UiText* dailyRewardText = nullptr;    // "Ready.." or the countdown
    tw::UiButton* dailyRewardBtn = nullptr;   // the spin button

    static constexpr float kSpinSeconds = 4.0f;
    static constexpr double kDeltaSeconds = 1.5;
    static constexpr float kCountUpSeconds = 0.5f;

    ~FortuneWheelManager() override;
    void Awake() override;
    void Update() override;
    // Leaving the menu while the wheel turns, or before a count-up has ended, still pays.
    void OnDestroy() override;

    // The spin button: a rewarded video first (the connectivity pop-up without network).
    void TurnWheel();
    // The video's reward: the spin itself.
    void TurnWheel_AfterWatchVideo();
    // Restarts the waiting period without a spin.
    void DailyRewardBtn();

    // Coins of a resting angle (whole degrees, 0 down to -330).
    static int32_t PrizeForRestingAngle(int wholeDegrees);
    void GiveAwardByAngle();
    void RewardCoins(int32_t awardCoins);

private:
    tw::Routine HideCoinsDelta();
    tw::Routine UpdateCoinsAmount();
    void StorePrize(int32_t prize);
    void CommitCounter();
    void Settle();

    // The counter's value that has already reached the wallet.
    int32_t committed_ = 0;
    // The wallet before a prize written to the store that the account mirror has
    // not heard of yet.
    std::optional<int64_t> unmirroredFrom_;
    // Count-ups running; while one runs it owns the read-out.
    int countUps_ = 0;
    int32_t shownBeforeCountUp_ = 0;
};
