// The advertising controller over the house ads and over a scripted network: the
// two video offers, the interstitial and its reload, the network gates, early
// closes, the banner through a match, and game time while an ad covers the app.
#include "AdsFixture.h"
#include "menus/Button_Handler.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ads_test {
namespace {

using ads::AdFormat;
using ads::AdState;

// Each row plays one video in its own session. The deciding state is isWatchVideoBtn, which a
// watch press sets and the reward clears. In the third row the press finds no video, the flag
// outlives the closed panel, and the video later started from the spin button therefore pays 50
// coins and leaves the wheel still.
TEST(RewardedVideo, WhichOfferAskedDecidesTheReward) {
    struct Case {
        const char* what;
        bool watchFirstWithNothingLoaded;  // the watch button when no video is ready
        bool fromWatchPanel;               // the video that plays was asked for by the watch button
        int coinsAfter;
        bool wheelTurns;
    } cases[] = {
        {"watch button", false, true, 1050, false},
        {"spin button", false, false, 1000, true},
        {"spin after a watch press that found nothing", true, false, 1050, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsSession s;
        s.SignInAsGuest();
        s.SetPref("coins", 1000);
        if (c.watchFirstWithNothingLoaded) {
            s.MenuCall("OpenWatchVideoPanel");
            s.Step(0.35);
            s.engine().device.reachability = tw::Reachability::Lan;
            // Dropping the loaded ad makes the press request a new one instead of showing it,
            // which is why the state reads "loading" while the flag is already set.
            GoogleAdMobController::instance->rewardedAd.reset();  // nothing ready
            s.TapOn("WatchVideoBtn");
            EXPECT_EQ(s.AdState("rewarded"), "loading") << "asked for one, shows nothing";
            EXPECT_TRUE(MainMenu::Instance->isWatchVideoBtn);
            s.TapAndSettle("CloseWatchVideoPanel");
            // Gives the video requested by that press time to load, since the spin button further
            // down has to find one ready.
            s.Step(1);
        }
        if (c.fromWatchPanel) {
            s.MenuCall("OpenWatchVideoPanel");
            s.Step(0.35);
            s.TapOn("WatchVideoBtn");
        } else {
            s.TapAndSettle("OnClickSpinButton");
            s.TapOn("dailyRewardBtn");
        }
        s.Step(0.1);
        s.WatchVideoToTheEnd();
        s.Step(0.5);
        EXPECT_EQ(s.Wheel()._isStarted, c.wheelTurns);
        EXPECT_FALSE(MainMenu::Instance->isWatchVideoBtn) << "cleared by the reward";
        // Together with the half second before it this outlasts the wheel's turn of about 4 s, so
        // a prize has been paid by the time the coins are read.
        s.Step(4.5);
        if (!c.wheelTurns) {
            EXPECT_EQ(s.Coins(), c.coinsAfter);
            EXPECT_EQ(s.Globals()["coins"], c.coinsAfter);
            EXPECT_EQ(s.TextOf("coinText"), std::to_string(c.coinsAfter));
            EXPECT_EQ(s.ScaleOf("watch_VideoPanel"), 0);
        } else {
            EXPECT_GT(s.Coins(), 1000) << "the wheel paid";
        }
        // A fresh video is loaded after the reward.
        s.Step(1.2);
        EXPECT_EQ(s.AdState("rewarded"), "loaded");
    }
}

// The close button is tapped about two seconds into the video. The test then waits five more
// seconds before looking, so a reward that was merely late would still be caught.
TEST(RewardedVideo, ClosedEarlyPaysNothing) {
    AdsSession s;
    s.SignInAsGuest();
    s.TapAndSettle("OnClickSpinButton");
    s.TapOn("dailyRewardBtn");
    s.Step(0.1);
    EXPECT_EQ(s.AdState("rewarded"), "showing");
    EXPECT_EQ(s.TextOf("AdRewarded/Countdown"), "Reward in 5");
    EXPECT_EQ(s.TextOf("AdRewarded/Title"), "Tumblewick \xC2\xB7 Isto 5x5") << "named for the board it plays on";
    s.Step(2);
    EXPECT_EQ(s.TextOf("AdRewarded/Countdown"), "Reward in 3");
    s.TapOn("AdRewarded/AdClose");
    s.Step(5);
    EXPECT_FALSE(s.Exists("AdRewarded"));
    EXPECT_EQ(s.AdState("rewarded"), "hidden");
    EXPECT_FALSE(s.Wheel()._isStarted);
    EXPECT_FLOAT_EQ(s.Find("Circle")["rotation"][2].get<float>(), 0);
    // The key itself is looked for because Coins() falls back to 1000 when nothing is stored, and
    // so could not tell an untouched wallet from one rewritten with 1000.
    EXPECT_FALSE(s.Prefs().contains("coins"));
    EXPECT_FALSE(s.Prefs().contains(DailyReward_::kKey)) << "the period is not restarted";
    EXPECT_EQ(s.TextOf("dailyRewardText"), "Ready..");
}

TEST(RewardedVideo, GameTimeStandsStillWhileAnAdCoversTheApp) {
    AdsSession s;
    s.SignInAsGuest();
    s.TapAndSettle("OnClickSpinButton");
    s.TapOn("dailyRewardBtn");
    s.Step(0.1);
    // Taken once the ad is up, so it serves as the reference both for the standstill during the
    // video and for the clock running again after the close.
    const double frozen = s.engine().clock.time;
    EXPECT_EQ(s.Ads()["timeScale"], 0.0);
    s.Step(HouseAdNetwork::kVideoSeconds + 0.1);
    EXPECT_DOUBLE_EQ(s.engine().clock.time, frozen);
    // A wheel already marked as started is accepted here as long as its rotation time is still 0;
    // only movement under the ad fails.
    EXPECT_FALSE(s.Wheel()._isStarted && s.Wheel()._currentLerpRotationTime > 0) << "the wheel waits for the video to close";
    s.TapOn("AdRewarded/AdClose");
    EXPECT_EQ(s.Ads()["timeScale"], 1.0);
    s.Step(1);
    EXPECT_GT(s.engine().clock.time, frozen + 0.9);
    EXPECT_TRUE(s.Wheel()._isStarted);
}

// Two clocks are involved. The close button's countdown goes on while the ad covers the app,
// whereas the one-second reload delay runs on game time and so makes no progress until the ad is
// closed.
TEST(Interstitial, CloseAppearsAfterThreeSecondsAndAFreshOneLoadsOneSecondAfterTheAttempt) {
    AdsSession s;
    s.SignInAsGuest();
    EXPECT_EQ(s.AdState("interstitial"), "loaded");
    // Called to take out the lines written so far, so that the count at the end leaves out the
    // request made at start-up.
    s.Log();
    s.MenuCall("LoadInsAd");
    s.Step(1.0 / 60.0);
    EXPECT_EQ(s.AdState("interstitial"), "showing");
    EXPECT_EQ(s.Ads()["timeScale"], 0.0);
    EXPECT_FALSE(s.Active("AdInterstitial/AdClose"));
    EXPECT_EQ(s.TextOf("AdInterstitial/CloseCountdown"), "Close in 3");
    EXPECT_EQ(s.Tap("Quit_No")["hit"], nullptr) << "the ad takes every touch";
    // With the single frame above this is about 2.92 s, just short of the three seconds; the next
    // 0.2 s brings it to about 3.12 s, just past them.
    s.Step(2.9);
    EXPECT_FALSE(s.Active("AdInterstitial/AdClose"));
    s.Step(0.2);
    EXPECT_TRUE(s.Active("AdInterstitial/AdClose"));
    s.Step(10);
    EXPECT_EQ(s.AdState("interstitial"), "showing") << "no reload while it covers the app (game time stands still)";
    s.TapOn("AdInterstitial/AdClose");
    EXPECT_EQ(s.Ads()["timeScale"], 1.0);
    EXPECT_EQ(s.AdState("interstitial"), "hidden");
    // Measured from the close, 0.9 s is short of the reload delay and the following 0.2 s takes it
    // to 1.1 s, so the pair of checks brackets the one second.
    s.Step(0.9);
    EXPECT_EQ(s.AdState("interstitial"), "hidden");
    s.Step(0.2);
    EXPECT_EQ(s.AdState("interstitial"), "loading");
    s.Step(HouseAdNetwork::kLoadSeconds + 0.05);
    EXPECT_EQ(s.AdState("interstitial"), "loaded");
    // Asked again while nothing is ready: nothing shows, the reload still comes 1 s later.
    GoogleAdMobController::instance->interstitialAd->Destroy();
    s.MenuCall("LoadInsAd");
    s.Step(0.5);
    EXPECT_FALSE(s.Exists("AdInterstitial"));
    EXPECT_EQ(s.AdState("interstitial"), "destroyed");
    s.Step(0.6);
    EXPECT_EQ(s.AdState("interstitial"), "loading");
    const auto log = s.Log();
    // One request for each of the two show attempts, including the second one, which had nothing
    // to show.
    EXPECT_EQ(s.CountLogContaining(log, "GoogleAdMobController: interstitial requested"), 2);
}

// The same key is sent twice: about 0.5 s into the ad, when it is swallowed without effect, and
// about 3.5 s in, when the close is allowed.
TEST(Interstitial, TheBackKeyClosesItOnlyOnceItMayClose) {
    AdsSession s;
    s.SignInAsGuest();
    s.MenuCall("LoadInsAd");
    s.Step(0.5);
    s.Send({{"cmd", "key"}, {"key", "back"}});
    EXPECT_EQ(s.AdState("interstitial"), "showing");
    EXPECT_EQ(s.ScaleOf("Quit_Game_Panel"), 0) << "the key never reaches the menu";
    s.Step(3);
    s.Send({{"cmd", "key"}, {"key", "back"}});
    EXPECT_EQ(s.AdState("interstitial"), "hidden");
    // Leaves time for the quit panel to open, so a key press that closed the ad and was also
    // passed on to the menu would show up as a scale other than 0.
    s.Step(0.5);
    EXPECT_EQ(s.ScaleOf("Quit_Game_Panel"), 0);
}

TEST(NoNetwork, NothingShowsAndNothingReloads) {
    AdsSession s;
    s.SignInAsGuest();
    s.Send({{"cmd", "network"}, {"reachability", "none"}});
    s.Log();
    s.MenuCall("LoadInsAd");
    s.MenuCall("WatchVideoBtn");
    // Well beyond the one-second reload delay, so a reload that had been scheduled would have
    // changed a state or written its log line by now.
    s.Step(3);
    EXPECT_EQ(s.AdState("interstitial"), "loaded");
    EXPECT_EQ(s.AdState("rewarded"), "loaded");
    EXPECT_EQ(s.Ads()["timeScale"], 1.0);
    const auto log = s.Log();
    EXPECT_EQ(s.CountLogContaining(log, "interstitial requested"), 0);
    EXPECT_EQ(s.CountLogContaining(log, "loading a new"), 0) << "no reload was scheduled";
    EXPECT_EQ(s.CountLogContaining(log, "rewarded video requested"), 0);
}

TEST(NoNetwork, LeavingTheModeScreenShowsAnInterstitialOnlyWithNetwork) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        AdsSession s;
        s.SignInAsGuest();
        s.TapAndSettle("ISTOBtn");
        // The network is cut only after the ad has loaded. "loaded" in the offline round therefore
        // means that a ready ad was held back, not that there was none to show.
        if (!online) s.Send({{"cmd", "network"}, {"reachability", "none"}});
        s.TapOn("GameModeScreenBackBtn");
        s.Step(0.1);
        EXPECT_EQ(s.AdState("interstitial"), online ? "showing" : "loaded");
    }
}

// The banner's strip, in pixels from the top of the screen.
float BannerTop(AdsSession& s) {
    const auto& d = s.engine().device;
    // The inset is counted up from the bottom edge while y runs down from the top: 1920 pixels
    // with an inset of 150 put the strip's top at 1770.
    return float(d.screenHeight - d.bottomInsetPixels);
}

TEST(Banner, LivesThroughAMatchAndGoesWithTheLeaveButton) {
    AdsSession s;
    s.SignInAsGuest();
    EXPECT_EQ(s.AdState("banner"), "none");
    s.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 4}, {"mode", "computer"}});
    EXPECT_EQ(s.AdState("banner"), "loading");
    s.Step(1);
    EXPECT_EQ(s.AdState("banner"), "showing");
    EXPECT_TRUE(s.Exists("AdBanner"));
    EXPECT_EQ(s.engine().device.bottomInsetPixels, 150);
    // Nothing of the match lies under the banner.
    tw::Engine& e = s.engine();
    for (const char* name : {"G_Dice", "BoardArt", "OnClickHome_Name_EditPanel", "SkipBtn", "OnClickSound_InGame"}) {
        tw::Vec2 at;
        ASSERT_TRUE(e.ScreenCenterOf(e.Find(name), at)) << name;
        EXPECT_LT(at.y, BannerTop(s)) << name;
        // Position alone would not reveal a banner that takes touches outside its strip, so each
        // spot is also tapped and must not be answered by the banner.
        const json hit = s.Send({{"cmd", "tap"}, {"x", at.x}, {"y", at.y}});
        EXPECT_NE(hit["hit"], "AdBanner") << name;
    }
    const json banner = s.Find("AdBanner");
    // Scene positions count from the screen centre, so the bottom edge is at -960; half of the 150
    // high strip above it gives a centre of -885.
    EXPECT_NEAR(banner["position"][1].get<float>(), -960 + 75, 0.5);
    s.TapAndSettle("OnClickHome_Name_EditPanel");
    s.TapOn("OnClickHome_Yes");
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
    EXPECT_EQ(s.AdState("banner"), "destroyed");
    EXPECT_FALSE(s.Exists("AdBanner"));
    EXPECT_EQ(s.engine().device.bottomInsetPixels, 0);
    EXPECT_EQ(s.AdState("interstitial"), "showing") << "leaving a match shows an interstitial";
}

TEST(Banner, StaysAfterTheResultPanelAndTheNextMatchReplacesIt) {
    AdsSession s;
    s.SignInAsGuest();
    s.Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", 2}, {"mode", "computer"}});
    s.Step(1);
    // Kept so that the old banner's state can still be read after the controller has moved on to a
    // new one.
    auto first = GoogleAdMobController::instance->bannerView;
    // The result panel's button leaves without touching the banner.
    s.engine().Find("Button_Handler")->Get<Button_Handler>()->OnClickHome();
    s.Step(0.1);
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
    EXPECT_EQ(s.AdState("banner"), "showing");
    EXPECT_EQ(s.engine().device.bottomInsetPixels, 150);
    s.Send({{"cmd", "start_match"}, {"board", "isto7"}, {"players", 2}, {"mode", "computer"}});
    // Checked without a step in between: the old banner has to be gone as soon as the next match
    // starts, not once its successor has loaded.
    EXPECT_EQ(first->State(), AdState::Destroyed);
    s.Step(1);
    EXPECT_EQ(s.AdState("banner"), "showing");
    EXPECT_NE(GoogleAdMobController::instance->bannerView, first);
}

TEST(Banner, KeepsClearOfTheMatchOnEveryScreenShape) {
    // Only the first entry names std::pair, and the element type is deduced from it. The shapes
    // reach from a wide 3:4 to a narrow 9:20.
    for (auto [w, h] : {std::pair{1080, 1920}, {768, 1024}, {1080, 2400}, {540, 972}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        AdsSession s(AppOptions::Ads::House, 1, w, h);
        s.SignInAsGuest();
        s.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 4}, {"mode", "fourplayer"}});
        s.Step(1);
        tw::Engine& e = s.engine();
        // With an inset of 0 the banner's top would equal the screen's bottom edge, and the
        // comparisons below would pass without proving anything.
        ASSERT_GT(e.device.bottomInsetPixels, 0);
        // Every seat's dice spot and the board's corners stay above the banner.
        for (const char* name : {"G_Dice", "SkipBtn", "OnClickHome_Name_EditPanel"}) {
            tw::Vec2 at;
            ASSERT_TRUE(e.ScreenCenterOf(e.Find(name), at));
            EXPECT_LT(at.y, BannerTop(s)) << name;
        }
        const tw::Camera* cam = e.mainCamera();
        ASSERT_NE(cam, nullptr);
        // rectY is the height of the camera's lower edge as a fraction of the scene. For a scene
        // 1920 high and rectY 0.078125 that edge lies at 1770, which is where a 150 pixel banner
        // begins; the half pixel absorbs rounding.
        EXPECT_LE((1 - cam->rectY) * float(e.device.SceneHeight()), BannerTop(s) + 0.5f) << "the world is drawn above it";
    }
}

TEST(ScriptedNetwork, InitialisationRequestsAndFailures) {
    // Has to be declared before the session: the factory must be in place when the app creates its
    // network at start-up, and by reverse destruction it is removed only after the session has
    // ended.
    FakeNetworkScope scope;
    AdsSession s(AppOptions::Ads::AsSet);
    s.SignInAsGuest();
    FakeAdNetwork& n = *scope.network;
    EXPECT_TRUE(n.initialised);
    EXPECT_TRUE(n.pauseApp);
    EXPECT_TRUE(n.config.childDirected);
    FakeAdNetwork::FakeAd* inter = n.Latest(AdFormat::Interstitial);
    FakeAdNetwork::FakeAd* video = n.Latest(AdFormat::Rewarded);
    ASSERT_TRUE(inter && video);
    EXPECT_EQ(n.Latest(AdFormat::Banner), nullptr) << "no banner at start-up";
    EXPECT_EQ(inter->request.extras.at("color_bg"), "9B30FF");
    EXPECT_FALSE(inter->request.childDirected);
    EXPECT_TRUE(video->request.extras.empty()) << "the video's request is the empty default";
    s.Log();
    n.FailLoading(*video, "no fill");
    s.Step(1.0 / 60.0);
    auto log = s.Log();
    EXPECT_EQ(s.CountLogContaining(log, "HandleRewardedAdFailedToLoad event received with message: no fill"), 1);
    // Nothing is retried until the next show attempt, which asks for a new video.
    s.Step(3);
    EXPECT_EQ(n.Latest(AdFormat::Rewarded), video);
    // The first press finds no usable video and only requests another. Once that one is loaded,
    // the second press shows it, hence a single show.
    s.MenuCall("WatchVideoBtn");
    EXPECT_NE(n.Latest(AdFormat::Rewarded), video);
    video = n.Latest(AdFormat::Rewarded);
    n.FinishLoading(*video);
    s.MenuCall("WatchVideoBtn");
    EXPECT_EQ(video->shows, 1);
    n.FailShowing(*video, "video broke");
    s.Step(1.0 / 60.0);
    log = s.Log();
    EXPECT_EQ(s.CountLogContaining(log, "HandleRewardedAdFailedToShow event received with message: video broke"), 1);
    EXPECT_EQ(s.Coins(), 1000) << "nothing granted";
    // The watch flag stays set after a failed show, because it is the reward that clears it and
    // none was given.
    EXPECT_TRUE(MainMenu::Instance->isWatchVideoBtn);
}

TEST(ScriptedNetwork, NotificationsRunOnTheNextFrameAndNotAfterTheirSceneIsGone) {
    FakeNetworkScope scope;
    AdsSession s(AppOptions::Ads::AsSet);
    s.SignInAsGuest();
    FakeAdNetwork& n = *scope.network;
    FakeAdNetwork::FakeAd* video = n.Latest(AdFormat::Rewarded);
    n.FinishLoading(*video);
    s.MenuCall("WatchVideoBtn");
    ASSERT_EQ(video->State(), AdState::Showing);
    n.WatchToTheEnd(*video);
    EXPECT_EQ(s.Coins(), 1000) << "not yet: handed to the main loop";
    s.Step(1.0 / 60.0);
    EXPECT_EQ(s.Coins(), 1050);

    // A reward that arrives after its menu was unloaded does nothing.
    n.Close(*video);
    // Lets the reload after the finished video happen, so that Latest returns a new ad rather than
    // the one just closed.
    s.Step(1.5);
    video = n.Latest(AdFormat::Rewarded);
    n.FinishLoading(*video);
    s.MenuCall("WatchVideoBtn");
    // Loading the same scene again replaces the menu that asked for the video. A menu of the same
    // kind is alive when the reward arrives, yet it must not receive what was meant for its
    // predecessor.
    s.Load("SignUpLoginScene");
    n.WatchToTheEnd(*video);
    s.Log();
    s.Step(2.0 / 60.0);
    EXPECT_EQ(s.Coins(), 1050);
    EXPECT_EQ(s.CountLogContaining(s.Log(), "arrived after its scene was unloaded"), 1);
}

TEST(AdsOff, RequestsAreOnlyLoggedAndTheVideoOffersAreNotOffered) {
    AdsSession s(AppOptions::Ads::Off);
    s.SignInAsGuest();
    for (const char* hidden : {"OnClickSpinButton", "OpenWatchVideoPanel", "WatchVideoBtn"}) EXPECT_FALSE(s.Active(hidden)) << hidden;
    s.MenuCall("LoadInsAd");
    s.Step(0.1);
    EXPECT_EQ(s.AdState("interstitial"), "none");
    EXPECT_EQ(s.Ads()["timeScale"], 1.0);
}

// Counterpart of the test above: it shows that the three buttons are hidden there because of the
// ads option and are not simply inactive in this menu.
TEST(AdsOn, TheVideoOffersAreOffered) {
    AdsSession s;
    s.SignInAsGuest();
    for (const char* shown : {"OnClickSpinButton", "OpenWatchVideoPanel", "WatchVideoBtn"}) EXPECT_TRUE(s.Active(shown)) << shown;
}

}  // namespace
}  // namespace ads_test
