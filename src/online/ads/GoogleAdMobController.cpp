/*
 * Runs the app's ads: it asks a network for ads, shows them and turns a finished rewarded video
 * into coins or a wheel turn. The first copy to wake claims `instance`, the network and the
 * MatchAds hooks, and Start then configures the network before initialising it. Ad listeners do no
 * work themselves: they hand closures to Post, and Update runs those on a later frame, so handlers
 * run from the main loop and not inside a network call. Showing an ad uses up its loaded state,
 * which is why the show and reward paths also arrange the next load. With no network, requests end
 * in a log line.
 */
#include "online/ads/GoogleAdMobController.h"

#include "match/MatchAds.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "services/Wallet.h"

GoogleAdMobController* GoogleAdMobController::instance = nullptr;
GoogleAdMobController::NetworkFactory GoogleAdMobController::networkFactory;
GoogleAdMobController::MenuRewardHooks GoogleAdMobController::menuHooks;

namespace {
// Gives an empty string both when the settings service is missing and when the key has no value,
// so callers can pass the result on unchecked.
std::string SettingOr(tw::Setting key) {
    if (!tw::Services::settings) return {};
    return tw::Services::settings->Get(key).value_or("");
}
std::vector<std::string> TestDevices() {
    return tw::Services::settings ? tw::Services::settings->GetList(tw::Setting::AdTestDevices) : std::vector<std::string>{};
}
// The handle expires when the scene's root goes away. With no active scene it is empty, which also
// counts as expired, so a notification bound to it is dropped by Update.
std::weak_ptr<int> ActiveSceneLife() {
    tw::Scene* s = tw::Engine::Get().activeScene();
    return s ? tw::ObjectLife(s->root()) : std::weak_ptr<int>{};
}
void Raise(const GoogleAdMobController::Event& e) {
    // Handlers may join or leave the list while it is being raised. Looping over a copy keeps the
    // iterators valid; a handler added meanwhile first runs at the next raise.
    const auto copy = e;
    for (auto& fn : copy)
        if (fn) fn();
}
}  // namespace

// The MatchAds hooks capture `this`, so they must go when the registered controller goes. A
// duplicate copy fails the test and leaves the live controller's hooks alone.
GoogleAdMobController::~GoogleAdMobController() {
    if (instance == this) {
        instance = nullptr;
        MatchAds::requestBanner = nullptr;
        MatchAds::showInterstitial = nullptr;
    }
}

// A second copy returns before touching anything, so it has no network and takes over no hooks.
// Start and Update repeat the `instance` test for the same reason.
void GoogleAdMobController::Awake() {
    if (instance) return;
    instance = this;
    tw::Engine::Get().DontDestroyOnLoad(gameObject());
    MatchAds::requestBanner = [this] { RequestBannerAd(); };
    MatchAds::showInterstitial = [this] { ShowInterstitialAd(); };
    // An empty factory leaves network_ null, and the request methods below take that as the signal
    // to log instead of load.
    if (networkFactory) network_ = networkFactory(gameObject());
}

void GoogleAdMobController::Start() {
    if (instance != this || initialised_) return;
    // Set before the network test, so the "no ad network" line is also written just once.
    initialised_ = true;
    if (!network_) {
        Note("no ad network in this run; requests are only logged");
        return;
    }
    // The pause flag and the configuration must be in place before Initialize, because a network
    // may call back from inside that call, as the house network does.
    network_->SetPauseAppWhileShowing(true);
    ads::RequestConfiguration config;
    config.testDevices = TestDevices();
    config.childDirected = true;
    network_->SetRequestConfiguration(config);
    network_->Initialize([this] {
        // Posting even this callback means the first loads start from Update, after Start has
        // returned, however quickly the network answers.
        Post([this] {
            Note("ad network ready");
            RequestAndLoadInterstitialAd();
            RequestAndLoadRewardedAd();
        });
    });
}

void GoogleAdMobController::Update() {
    if (instance != this || pending_.empty()) return;
    const long long frame = tw::Engine::Get().clock.frameCount;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Strictly less: a closure posted in frame 10 runs in frame 11 at the earliest, even if it
        // was posted before this Update ran in frame 10.
        if (it->frame < frame) {
            // Due entries are moved out before any of them runs, because a handler may call Post,
            // and growing pending_ would invalidate the iterators of this loop. Posting order is
            // kept.
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        // The flag is needed beside the handle: an unbound notification carries an empty handle,
        // which also reports expired and would otherwise be dropped.
        if (p.sceneBound && p.scene.expired()) {
            Note("a notification arrived after its scene was unloaded; ignored");
            continue;
        }
        p.fn();
    }
}

void GoogleAdMobController::Post(std::function<void()> fn, std::weak_ptr<int> scene, bool sceneBound) {
    pending_.push_back({std::move(fn), std::move(scene), sceneBound, tw::Engine::Get().clock.frameCount});
}

void GoogleAdMobController::Note(const std::string& what) { tw::Log::Write("GoogleAdMobController: " + what); }

bool GoogleAdMobController::Reachable() {
    return tw::Engine::Get().device.reachability != tw::Reachability::None;
}

// Built afresh for each banner or interstitial load, so a changed keyword or device list takes
// effect at the next request. The rewarded video loads with a default request instead.
ads::AdRequest GoogleAdMobController::Request() const {
    ads::AdRequest r;
    r.testDevices = TestDevices();
    r.keyword = SettingOr(tw::Setting::AdKeyword);
    r.childDirected = false;
    r.extras["color_bg"] = "9B30FF";
    return r;
}

// Shared by the banner and the interstitial. Each callback only queues the matching event list, so
// scene listeners hear of it from Update.
ads::AdListener GoogleAdMobController::Relay() {
    ads::AdListener l;
    l.loaded = [this] { Post([this] { Raise(OnAdLoadedEvent); }); };
    l.failedToLoad = [this](const std::string& m) {
        // The message is captured by value, since the reference may be dead by the frame in which
        // the closure runs.
        Post([this, m] {
            Note("an ad failed to load: " + m);
            Raise(OnAdFailedToLoadEvent);
        });
    };
    l.opening = [this] { Post([this] { Raise(OnAdOpeningEvent); }); };
    l.closed = [this] { Post([this] { Raise(OnAdClosedEvent); }); };
    l.leavingApplication = [this] { Post([this] { Raise(OnAdLeavingApplicationEvent); }); };
    return l;
}

// A format that is neither banner nor interstitial reads the rewarded video. A slot that was never
// filled reports None.
ads::AdState GoogleAdMobController::State(ads::AdFormat format) const {
    const std::shared_ptr<ads::Ad>& ad = format == ads::AdFormat::Banner         ? bannerView
                                         : format == ads::AdFormat::Interstitial ? interstitialAd
                                                                                 : rewardedAd;
    return ad ? ad->State() : ads::AdState::None;
}

// ---- Banner ---------------------------------------------------------------------

void GoogleAdMobController::RequestBannerAd() {
    // The old banner is taken down before the new one loads. On the house network, destroying a
    // banner clears the reserved bottom strip, so doing it after the new Load would wipe out the
    // new banner's reservation.
    if (bannerView && bannerView->State() != ads::AdState::Destroyed) bannerView->Destroy();
    Note(std::string("banner requested at the bottom, 320x50") + (network_ ? "" : " (no ad network; nothing is shown)"));
    // Remembers a request that no network served, so that DestroyBannerAd can still log the
    // matching destruction once.
    unservedBanner_ = !network_;
    if (!network_) return;
    bannerView = network_->Create(ads::AdFormat::Banner, SettingOr(tw::Setting::BannerAdUnit), Relay());
    bannerView->Load(Request());  // it shows itself once loaded
}

void GoogleAdMobController::Show_BannerAds() {
    if (Reachable()) RequestBannerAd();
}

void GoogleAdMobController::Hide_BannerAds() {
    // Without a connection the call does nothing, so a banner already on screen stays there.
    if (!Reachable() || !bannerView) return;
    bannerView->Hide();
    Note("banner hidden");
}

void GoogleAdMobController::DestroyBannerAd() {
    if (unservedBanner_) {
        unservedBanner_ = false;
        Note("banner destroyed (no ad network)");
        return;
    }
    if (!bannerView || bannerView->State() == ads::AdState::Destroyed) return;
    // The field keeps the destroyed banner.
    bannerView->Destroy();
    Note("banner destroyed");
}

// ---- Interstitial ---------------------------------------------------------------

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
    if (!network_) {
        Note("a new interstitial would load now (no ad network)");
        return;
    }
    // The held interstitial is destroyed whatever its state, so a call made while one is ready
    // discards it and starts loading again.
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = network_->Create(ads::AdFormat::Interstitial, SettingOr(tw::Setting::InterstitialAdUnit), Relay());
    interstitialAd->Load(Request());
    Note("loading a new interstitial");
}

void GoogleAdMobController::ShowInterstitialAd() {
    if (!Reachable()) return;
    const bool ready = interstitialAd && interstitialAd->IsLoaded();
    Note(std::string("interstitial requested; ") + (ready ? "showing it" : "none is ready"));
    if (ready) interstitialAd->Show();
    // Scheduled whether or not an ad was shown: a used ad has to be replaced, and a missing one
    // gets another chance. An attempt without a connection returned earlier and schedules nothing.
    Invoke("RequestAndLoadInterstitialAd", kReloadDelay, [this] { RequestAndLoadInterstitialAd(); });
}

void GoogleAdMobController::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    // The pointer stays, so State can still report on the destroyed ad until the next request
    // replaces it.
    interstitialAd->Destroy();
    Note("interstitial destroyed");
}

// ---- Rewarded video -------------------------------------------------------------

void GoogleAdMobController::RequestAndLoadRewardedAd() {
    if (!network_) {
        Note("a new rewarded video would load now (no ad network)");
        return;
    }
    ads::AdListener l;
    l.loaded = [this] { Post([this] { HandleRewardedAdLoaded(); }); };
    l.failedToLoad = [this](const std::string& m) { Post([this, m] { HandleRewardedAdFailedToLoad(m); }); };
    l.opening = [this] { Post([this] { HandleRewardedAdOpening(); }); };
    l.failedToShow = [this](const std::string& m) { Post([this, m] { HandleRewardedAdFailedToShow(m); }); };
    // The scene handle is read when the reward is earned, not when the video loads, so it names
    // the scene in which the video was last shown. If that scene is gone by the next Update,
    // HandleUserEarnedReward does not run, which skips its reload too; the next show attempt then
    // asks for a video.
    l.earnedReward = [this] { Post([this] { HandleUserEarnedReward(); }, rewardedShownIn_, true); };
    l.closed = [this] { Post([this] { HandleRewardedAdClosed(); }); };
    // The previous video is dropped, not destroyed.
    rewardedAd = network_->Create(ads::AdFormat::Rewarded, SettingOr(tw::Setting::RewardedAdUnit), std::move(l));
    rewardedAd->Load(ads::AdRequest{});
    Note("loading a new rewarded video");
}

void GoogleAdMobController::ShowRewardedAd() {
    if (!Reachable()) return;
    if (rewardedAd && rewardedAd->IsLoaded()) {
        Note("rewarded video requested; showing it");
        // Must be stored before Show, so that a reward arriving at any time afterwards is tied to
        // this scene.
        rewardedShownIn_ = ActiveSceneLife();
        rewardedAd->Show();
    } else {
        Note("rewarded video requested; none is ready, asking for one");
        // This only starts a load. The video does not open by itself when ready, since
        // HandleRewardedAdLoaded just logs; the player has to ask again.
        RequestAndLoadRewardedAd();
    }
}

void GoogleAdMobController::HandleRewardedAdLoaded() { tw::Log::Write("HandleRewardedAdLoaded event received"); }

void GoogleAdMobController::HandleRewardedAdFailedToLoad(const std::string& message) {
    tw::Log::Write("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void GoogleAdMobController::HandleRewardedAdOpening() { tw::Log::Write("HandleRewardedAdOpening event received"); }

void GoogleAdMobController::HandleRewardedAdFailedToShow(const std::string& message) {
    tw::Log::Write("HandleRewardedAdFailedToShow event received with message: " + message);
}

// A video closed early gets no reload here. It is no longer loaded, so the next ShowRewardedAd
// takes the branch that requests another.
void GoogleAdMobController::HandleRewardedAdClosed() { tw::Log::Write("HandleRewardedAdClosed event received"); }

void GoogleAdMobController::HandleUserEarnedReward() {
    // Asked before anything is paid, because the answer picks the reward: 50 coins for the
    // watch-video offer, otherwise a turn of the wheel. A missing hook counts as no offer.
    const bool fromOffer = menuHooks.watchVideoAsked && menuHooks.watchVideoAsked();
    if (!fromOffer) {
        if (menuHooks.turnWheel) menuHooks.turnWheel();
    } else {
        UpdateCoins(kVideoReward);
        // Clearing the mark ends the offer; left set, the next video watched for the wheel would
        // pay coins instead.
        if (menuHooks.clearWatchVideoAsked) menuHooks.clearWatchVideoAsked();
    }
    Invoke("RequestAndLoadRewardedAd", kReloadDelay, [this] { RequestAndLoadRewardedAd(); });
}

// Despite its name the parameter is the amount to add, not a balance. The balance is read back
// from storage after the credit, so the menu shows the stored figure.
void GoogleAdMobController::UpdateCoins(int32_t CurrentCoins) {
    tw::Wallet::Credit(CurrentCoins, "video reward");
    GLOBALS::coins = DataStorage::GetCoins();
    if (menuHooks.showCoins) menuHooks.showCoins(GLOBALS::coins);
    if (menuHooks.hideWatchVideoPanel) menuHooks.hideWatchVideoPanel();
}
