#include "menus/FortuneWheelManager.h"

#include <cmath>
#include <functional>
#include <string>

#include "menus/DailyReward_.h"
#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"
#include "online/ads/GoogleAdMobController.h"
#include "online/net/CheckInternet.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/UiButton.h"
#include "platform/UiText.h"
#include "services/AccountEvents.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/Services.h"
#include "services/Wallet.h"

FortuneWheelManager* FortuneWheelManager::instance = nullptr;

namespace {
tw::AudioSource MakeSource(const char* name, const char* clip) {
    auto* device = tw::Services::audio;
    if (!device) return {};
    auto it = tw::Services::clips.find(clip);
    return tw::AudioSource(name, *device, it == tw::Services::clips.end() ? 0 : it->second);
}

// The wheel's sounds are effects: silent while the effects switch is off.
void PlayEffect(tw::AudioSource& s) {
    if (tw::Prefs::GetInt("SOUND") == 0) s.Play();
}

void SetText(tw::UiText* t, const std::string& s) {
    if (t) t->text = s;
}

// Holds back the account mirror's wallet listener for its life: the wheel tells
// the mirror about a prize it stored ahead of the wallet in one change of its own.
class MirrorHold {
public:
    MirrorHold() : kept_(std::move(tw::AccountEvents::walletChanged)) { tw::AccountEvents::walletChanged = nullptr; }
    ~MirrorHold() { tw::AccountEvents::walletChanged = std::move(kept_); }
    MirrorHold(const MirrorHold&) = delete;
    MirrorHold& operator=(const MirrorHold&) = delete;

private:
    std::function<void(int64_t, int64_t)> kept_;
};
}  // namespace

FortuneWheelManager::~FortuneWheelManager() {
    if (instance == this) {
        instance = nullptr;
        GoogleAdMobController::menuHooks = {};
    }
}

void FortuneWheelManager::Awake() {
    instance = this;
    PreviousCoinsAmount = CurrentCoinsAmount;
    SetText(CurrentCoinsText, std::to_string(CurrentCoinsAmount));
    coinSound = MakeSource("coinSound", "Safe_Sound");
    scoreIncSound = MakeSource("scoreIncSound", "Winning_Sound");
    // What a finished rewarded video does here; the ad controller sits below the menus.
    GoogleAdMobController::menuHooks.watchVideoAsked = [] { return MainMenu::Instance && MainMenu::Instance->isWatchVideoBtn; };
    GoogleAdMobController::menuHooks.clearWatchVideoAsked = [] {
        if (MainMenu::Instance) MainMenu::Instance->isWatchVideoBtn = false;
    };
    GoogleAdMobController::menuHooks.turnWheel = [] {
        if (instance) instance->TurnWheel_AfterWatchVideo();
    };
    GoogleAdMobController::menuHooks.showCoins = [](int32_t coins) {
        if (MainMenu::Instance) SetText(MainMenu::Instance->coinText, std::to_string(coins));
    };
    GoogleAdMobController::menuHooks.hideWatchVideoPanel = [] {
        if (MainMenu::Instance) panel::Hide(MainMenu::Instance->watch_VideoPanel);
    };
}

void FortuneWheelManager::Update() {
    auto& e = tw::Engine::Get();
    // The wallet as the menu shows it: a new player's absent "coins" is their 1000, not 0.
    if (countUps_ == 0) SetText(CurrentCoinsText, std::to_string(DataStorage::GetCoins()));
    DailyReward_* daily = DailyReward_::Instance;
    if (daily) {
        const int64_t wait = daily->TimeUntilNextReward();
        if (wait <= 0) {
            SetText(dailyRewardText, "Ready..");
            if (dailyRewardBtn) dailyRewardBtn->interactable = true;
        } else {
            SetText(dailyRewardText, "Next Spin after\n" + DailyReward_::CountdownText(wait));
            if (dailyRewardBtn) dailyRewardBtn->interactable = false;
        }
    }
    if (!_isStarted) return;
    _currentLerpRotationTime += e.clock.deltaTime;
    if (_currentLerpRotationTime > kSpinSeconds) {
        _currentLerpRotationTime = kSpinSeconds;
        _isStarted = false;
        _startAngle = std::fmod(_finalAngle, 360.f);
        GiveAwardByAngle();
        tw::AccountEvents::WheelSpun();
        StartCoroutine(HideCoinsDelta());
    }
    const float t = _currentLerpRotationTime * 0.25f;
    float s = t * t * t * (t * (6 * t - 15) + 10);
    s = std::fmin(1.f, std::fmax(0.f, s));
    if (Circle) Circle->localRotation.z = _isStarted ? _startAngle + (_finalAngle - _startAngle) * s : _finalAngle;
}

void FortuneWheelManager::TurnWheel() {
    if (_isStarted) return;  // the wheel is already turning
    if (tw::Engine::Get().device.reachability == tw::Reachability::None) {
        CheckInternet::InternetPopUpActive(true);
        return;
    }
    if (GoogleAdMobController::instance) GoogleAdMobController::instance->ShowRewardedAd();
}

void FortuneWheelManager::TurnWheel_AfterWatchVideo() {
    PlayEffect(coinSound);
    if (CurrentCoinsAmount < TurnCost) return;
    if (_isStarted) {
        tw::Log::Write("FortuneWheelManager: a spin reward arrived while the wheel turns; ignored");
        return;
    }
    _currentLerpRotationTime = 0;
    for (size_t i = 0; i < _sectorsAngles.size(); ++i) _sectorsAngles[i] = float(30 * (i + 1));
    const int index = tw::Engine::Get().random.Range(0, 12);
    _finalAngle = -(_sectorsAngles[size_t(index)] + 1800.f);
    _isStarted = true;
    PreviousCoinsAmount = CurrentCoinsAmount;
    CurrentCoinsAmount -= TurnCost;
    StartCoroutine(HideCoinsDelta());
    StartCoroutine(UpdateCoinsAmount());
    if (DailyReward_::Instance) DailyReward_::Instance->ResetNextRewardTime();
}

void FortuneWheelManager::DailyRewardBtn() {
    if (DailyReward_::Instance) DailyReward_::Instance->ResetNextRewardTime();
}

int32_t FortuneWheelManager::PrizeForRestingAngle(int wholeDegrees) {
    switch (wholeDegrees) {
        case 0: return 1000;
        case -30: return 100;
        case -60: return 300;
        case -90: return 700;
        case -120: return 100;
        case -150: return 200;
        case -180: return 900;
        case -210: return 100;
        case -240: return 300;
        case -270: return 500;
        case -300: return 100;
        case -330: return 200;
        default: return 300;
    }
}

void FortuneWheelManager::GiveAwardByAngle() { RewardCoins(PrizeForRestingAngle(int(_startAngle))); }

void FortuneWheelManager::RewardCoins(int32_t awardCoins) {
    StorePrize(awardCoins);
    CurrentCoinsAmount = tw::Wallet::Add(CurrentCoinsAmount, awardCoins, "wheel counter");
    if (CoinsDeltaText) {
        CoinsDeltaText->text = "+" + std::to_string(awardCoins);
        CoinsDeltaText->gameObject()->SetActive(true);
    }
    PlayEffect(scoreIncSound);
    StartCoroutine(UpdateCoinsAmount());
}

tw::Routine FortuneWheelManager::HideCoinsDelta() {
    co_await tw::WaitForSeconds(kDeltaSeconds);
    if (CoinsDeltaText) CoinsDeltaText->gameObject()->SetActive(false);
}

tw::Routine FortuneWheelManager::UpdateCoinsAmount() {
    // The read-out counts from what it showed by the counter's change, drawn each
    // frame before the picture is made.
    if (countUps_++ == 0) shownBeforeCountUp_ = tw::Prefs::GetInt("coins") - (CurrentCoinsAmount - PreviousCoinsAmount);
    float elapsed = 0;
    while (elapsed < kCountUpSeconds) {
        const float f = std::fmin(1.f, elapsed * 2);
        const double counter = double(PreviousCoinsAmount) + double(CurrentCoinsAmount - PreviousCoinsAmount) * double(f);
        SetText(CurrentCoinsText,
                std::to_string(int64_t(std::floor(double(shownBeforeCountUp_) + counter - double(PreviousCoinsAmount)))));
        elapsed += tw::Engine::Get().clock.deltaTime;
        co_await tw::NextFrame();
    }
    SetText(CurrentCoinsText, std::to_string(CurrentCoinsAmount));
    PreviousCoinsAmount = CurrentCoinsAmount;
    CommitCounter();
    --countUps_;
    SetText(CurrentCoinsText, std::to_string(DataStorage::GetCoins()));
}

void FortuneWheelManager::StorePrize(int32_t prize) {
    // Written straight to the store (an absent "coins" counts as 0 here) so a
    // prize survives the app dying before the count-up ends; the count-up then
    // brings the wallet in memory and the store together.
    if (!unmirroredFrom_) unmirroredFrom_ = DataStorage::GetCoins();
    tw::Prefs::SetInt("coins", tw::Wallet::Add(tw::Prefs::GetInt("coins"), prize, "wheel prize"));
}

void FortuneWheelManager::CommitCounter() {
    // Only the counter's change since the last commit reaches the wallet, so a
    // second spin in the same visit pays its own prize and not the first one again.
    const int32_t change = CurrentCoinsAmount - committed_;
    committed_ = CurrentCoinsAmount;
    if (unmirroredFrom_) {
        // The store already holds the prize; the mirror hears of the wallet as it
        // was before it and as it is now, once.
        const int64_t from = *unmirroredFrom_;
        unmirroredFrom_.reset();
        {
            MirrorHold hold;
            tw::Wallet::Credit(change, "wheel");
        }
        tw::AccountEvents::WalletChanged(from, DataStorage::GetCoins());
    } else {
        tw::Wallet::Credit(change, "wheel");
    }
    GLOBALS::coins = DataStorage::GetCoins();
    if (MainMenu::Instance) SetText(MainMenu::Instance->coinText, std::to_string(GLOBALS::coins));
}

void FortuneWheelManager::OnDestroy() { Settle(); }

void FortuneWheelManager::Settle() {
    if (!tw::Engine::Exists() || !tw::Services::prefs) return;
    if (_isStarted) {
        _isStarted = false;
        _startAngle = std::fmod(_finalAngle, 360.f);
        const int32_t prize = PrizeForRestingAngle(int(_startAngle));
        StorePrize(prize);
        tw::AccountEvents::WheelSpun();
        CurrentCoinsAmount = tw::Wallet::Add(CurrentCoinsAmount, prize, "wheel counter");
        tw::Log::Write("FortuneWheelManager: the menu closed while the wheel turned; its prize of " + std::to_string(prize) +
                       " is paid");
    }
    if (CurrentCoinsAmount != committed_) CommitCounter();
}
