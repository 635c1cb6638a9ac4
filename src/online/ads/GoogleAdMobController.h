#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/ads/AdNetwork.h"
#include "platform/Component.h"

namespace tw {
class GameObject;
}

// The app's one advertising controller, long-lived: the first copy becomes
// `instance` and survives scene loads; a later copy does nothing. It keeps one
// banner, one interstitial and one rewarded video on an ad network (the house
// ads the game draws, or none: then every request is only logged), and turns a
// finished rewarded video into 50 coins (the menu's watch-video offer) or a turn
// of the prize wheel. Every request writes a line starting "GoogleAdMobController: ".
class GoogleAdMobController : public tw::Component {
public:
    static GoogleAdMobController* instance;

    // Makes the network of the first controller, hosted on its object; empty: ads off.
    using NetworkFactory = std::function<std::unique_ptr<ads::AdNetwork>(tw::GameObject* host)>;
    static NetworkFactory networkFactory;
    // Whether ads can be shown in this run (the video offers depend on it).
    static bool NetworkAvailable() { return bool(networkFactory); }

    // What a finished rewarded video does in the menu, set by the menu's behaviours
    // (they sit above this layer). Empty ones do nothing.
    struct MenuRewardHooks {
        std::function<bool()> watchVideoAsked;      // the video was asked for from the watch-video panel
        std::function<void()> clearWatchVideoAsked;
        std::function<void()> turnWheel;
        std::function<void(int32_t)> showCoins;     // the menu's coin read-out
        std::function<void()> hideWatchVideoPanel;
    };
    static MenuRewardHooks menuHooks;

    std::shared_ptr<ads::Ad> bannerView;      // the current banner (a destroyed one stays here)
    std::shared_ptr<ads::Ad> interstitialAd;
    std::shared_ptr<ads::Ad> rewardedAd;
    float deltaTime = 0;

    // Notification lists scene listeners may join; the banner and the interstitial raise five.
    using Event = std::vector<std::function<void()>>;
    Event OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent, OnUserEarnedRewardEvent,
        OnAdClosedEvent, OnAdLeavingApplicationEvent;

    static constexpr double kReloadDelay = 1.0;
    static constexpr int32_t kVideoReward = 50;

    ~GoogleAdMobController() override;
    void Awake() override;
    void Start() override;   // initialises the network once per run
    void Update() override;  // runs the notifications handed to the main loop

    // Banner (a match scene asks for one when it is created).
    void RequestBannerAd();
    void Show_BannerAds();
    void Hide_BannerAds();
    void DestroyBannerAd();
    // Interstitial: shown at a few transitions; reloaded 1 s after every attempt with network.
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    // Rewarded video: reloaded 1 s after a reward, or on a show attempt with nothing ready.
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void UpdateCoins(int32_t CurrentCoins);

    ads::AdState State(ads::AdFormat format) const;
    ads::AdNetwork* network() const { return network_.get(); }
    bool HasBanner() const { return bannerView && bannerView->State() != ads::AdState::Destroyed; }

private:
    static void Note(const std::string& what);
    static bool Reachable();
    // Hands `fn` to the main loop: it runs at the start of the next frame. With a
    // scene, it runs only while that scene is still loaded.
    void Post(std::function<void()> fn, std::weak_ptr<int> scene = {}, bool sceneBound = false);
    ads::AdListener Relay();
    ads::AdRequest Request() const;

    struct Pending {
        std::function<void()> fn;
        std::weak_ptr<int> scene;
        bool sceneBound;
        long long frame;
    };
    std::vector<Pending> pending_;
    std::unique_ptr<ads::AdNetwork> network_;
    bool initialised_ = false;
    // A banner asked for while no network serves ads (its destruction is still logged).
    bool unservedBanner_ = false;
    // The scene the rewarded video was shown in: its reward belongs to that scene.
    std::weak_ptr<int> rewardedShownIn_;
};
