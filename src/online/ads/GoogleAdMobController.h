#pragma once
#include <string>

#include "platform/Component.h"

// The app's one advertising controller, long-lived: the first copy becomes
// `instance` and survives scene loads; a later copy leaves it alone. Until the ad
// SDK is built in it shows nothing: every request writes one line to the debug log
// (starting "GoogleAdMobController: ") so the flows that ask for ads can be followed
// and tested. The network gates are the real ones.
class GoogleAdMobController : public tw::Component {
public:
    static GoogleAdMobController* instance;

    ~GoogleAdMobController() override;
    void Awake() override;

    // Banner: replaces the banner (a match scene asks for it when it is created).
    void RequestBannerAd();
    void Show_BannerAds();
    void Hide_BannerAds();
    void DestroyBannerAd();
    // Interstitial: shown at a few transitions; reloaded 1 s after every attempt with network.
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    // Rewarded video: nothing ever finishes loading, so a show attempt asks for a new one.
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();

    bool HasBanner() const { return bannerExists_; }
    static constexpr double kReloadDelay = 1.0;

private:
    static void Note(const std::string& what);
    static bool Reachable();
    bool bannerExists_ = false;
    bool bannerDestroyed_ = false;
};
