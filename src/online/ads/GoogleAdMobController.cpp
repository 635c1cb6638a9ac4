#include "online/ads/GoogleAdMobController.h"

#include "match/MatchAds.h"
#include "platform/Engine.h"
#include "platform/Log.h"

GoogleAdMobController* GoogleAdMobController::instance = nullptr;

GoogleAdMobController::~GoogleAdMobController() {
    if (instance == this) {
        instance = nullptr;
        MatchAds::requestBanner = nullptr;
        MatchAds::showInterstitial = nullptr;
    }
}

void GoogleAdMobController::Awake() {
    if (instance) return;
    instance = this;
    tw::Engine::Get().DontDestroyOnLoad(gameObject());
    MatchAds::requestBanner = [this] { RequestBannerAd(); };
    MatchAds::showInterstitial = [this] { ShowInterstitialAd(); };
}

void GoogleAdMobController::Note(const std::string& what) {
    tw::Log::Write("GoogleAdMobController: " + what + " (advertising is not built in; nothing is shown)");
}

bool GoogleAdMobController::Reachable() {
    return tw::Engine::Get().device.reachability != tw::Reachability::None;
}

void GoogleAdMobController::RequestBannerAd() {
    if (bannerExists_) DestroyBannerAd();
    bannerExists_ = true;
    bannerDestroyed_ = false;
    Note("banner requested at the bottom, 320x50");
}

void GoogleAdMobController::Show_BannerAds() {
    if (Reachable()) RequestBannerAd();
}

void GoogleAdMobController::Hide_BannerAds() {
    if (Reachable() && bannerExists_) Note("banner hidden");
}

void GoogleAdMobController::DestroyBannerAd() {
    if (!bannerExists_ || bannerDestroyed_) return;
    // The field keeps the destroyed banner, so a second call finds nothing to do.
    bannerDestroyed_ = true;
    Note("banner destroyed");
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() { Note("interstitial load requested"); }

void GoogleAdMobController::ShowInterstitialAd() {
    if (!Reachable()) return;
    Note("interstitial requested");
    Invoke("RequestAndLoadInterstitialAd", kReloadDelay, [this] { RequestAndLoadInterstitialAd(); });
}

void GoogleAdMobController::DestroyInterstitialAd() { Note("interstitial destroyed"); }

void GoogleAdMobController::RequestAndLoadRewardedAd() { Note("rewarded video load requested"); }

void GoogleAdMobController::ShowRewardedAd() {
    if (!Reachable()) return;
    Note("rewarded video requested");
    RequestAndLoadRewardedAd();
}
