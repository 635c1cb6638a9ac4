// The prize wheel: where it rests, what it pays, the two count-ups, and the spin
// button's rules.
#include <cmath>

#include "AdsFixture.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ads_test {
namespace {

// Starts a spin as the video's reward would, with the drawn sector fixed.
void SpinTo(AdsSession& s, int drawnAngle) {
    FortuneWheelManager& w = s.Wheel();
    // The turn has to be started first, because the draw fixed below replaces the angle of a turn
    // already under way.
    w.TurnWheel_AfterWatchVideo();
    // A failed check leaves only this helper, so the calling test goes on with _finalAngle as the
    // call above left it.
    ASSERT_TRUE(w._isStarted);
    // Five whole turns (1800) are added to the drawn sector and the sign makes it negative. A draw
    // of 90 gives -1890, which leaves -90 once the whole turns are taken off; a draw of 360 gives
    // -2160, which leaves 0.
    w._finalAngle = -(float(drawnAngle) + 1800.f);
}

// The label nearest the pointer (the top of the wheel) on screen.
std::string LabelUnderPointer(AdsSession& s) {
    std::string best;
    // Starts below any label, since screen y grows downwards and the smallest y is the one nearest
    // the top.
    float bestY = 1e9f;
    tw::Engine& e = s.engine();
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "Circle/Prize" + std::to_string(i);
        tw::Vec2 at;
        // The centre is asked for on screen, after the wheel's rotation, so the answer depends on
        // how far the wheel has turned and not on the order of the labels.
        e.ScreenCenterOf(e.Find(name), at);
        if (at.y < bestY) bestY = at.y, best = s.TextOf(name);
    }
    return best;
}

// Walks all twelve sectors, 30 degrees apart, in one session without resetting anything between
// spins. Each round compares the angle, the label seen at the top and the coins, so a prize table
// that no longer matches the drawn labels fails here even if the payment itself works.
TEST(Wheel, EachDrawnSectorRestsUnderThePointerAndPaysItsPrize) {
    struct Case {
        int drawn;
        int resting;
        int prize;
    } cases[] = {
        {360, 0, 1000},  {30, -30, 100},   {60, -60, 300},   {90, -90, 700},   {120, -120, 100}, {150, -150, 200},
        {180, -180, 900}, {210, -210, 100}, {240, -240, 300}, {270, -270, 500}, {300, -300, 100}, {330, -330, 200},
    };
    AdsSession s;
    s.SignInAsGuest();
    s.TapAndSettle("OnClickSpinButton");
    // The expected wallet is kept as a running sum from here, so a prize paid twice or skipped
    // shows in that round and in the later ones.
    int wallet = s.Coins();
    // Every spin of one visit pays exactly its own prize, the second and later ones too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        SpinTo(s, c.drawn);
        // Four seconds of turning and 0.6 for the count-up that follows. With less, the wallet in
        // memory and the counting text would still lag behind the stored coins.
        s.Step(4.0 + 0.6);
        FortuneWheelManager& w = s.Wheel();
        EXPECT_FALSE(w._isStarted);
        // _startAngle holds what is left after the whole turns: a draw of 30 ends at -1830 and
        // rests at -30.
        EXPECT_EQ(int(w._startAngle), c.resting);
        // The object itself keeps the full angle, whole turns included, unlike _startAngle above.
        EXPECT_FLOAT_EQ(s.Find("Circle")["rotation"][2].get<float>(), -(float(c.drawn) + 1800.f));
        EXPECT_EQ(LabelUnderPointer(s), std::to_string(c.prize)) << "the drawn prize is the prize paid";
        wallet += c.prize;
        EXPECT_EQ(s.Coins(), wallet);
        EXPECT_EQ(s.Globals()["coins"], wallet);
        EXPECT_EQ(s.TextOf("coinText"), std::to_string(wallet));
        EXPECT_EQ(s.TextOf("CurrentCoinsText"), std::to_string(wallet));
    }
    // -45 lies between two sectors and matches no row of the table, so it shows the fallback
    // value.
    EXPECT_EQ(FortuneWheelManager::PrizeForRestingAngle(-45), 300) << "any other angle pays 300";
}

TEST(Wheel, TurnsWithSmootherstepForFourSeconds) {
    AdsSession s;
    s.SignInAsGuest();
    SpinTo(s, 90);
    const float target = -1890.f;
    struct Sample {
        double at;
        float share;  // of the whole turn
    } samples[] = {{1.0, 0.103516f}, {2.0, 0.5f}, {3.0, 0.896484f}};
    double now = 0;
    for (const Sample& p : samples) {
        // Step takes a length of time while the samples hold moments since the start, so only the
        // difference is run.
        s.Step(p.at - now);
        now = p.at;
        // The tolerance is tight: halfway the wheel moves at about 1.875 * 1890 / 4 = 886 degrees
        // a second, so 2 degrees are little more than 2 ms.
        EXPECT_NEAR(s.Find("Circle")["rotation"][2].get<float>(), target * p.share, 2.0f) << p.at;
        EXPECT_TRUE(s.Wheel()._isStarted);
    }
    // This reaches 4.05 s, just past the end, where the angle must be the target itself and no
    // longer a point near it.
    s.Step(1.05);
    EXPECT_FLOAT_EQ(s.Find("Circle")["rotation"][2].get<float>(), target);
    EXPECT_FALSE(s.Wheel()._isStarted);
}

TEST(Wheel, TwoCountUpsAndThePrizeReadOut) {
    AdsSession s;
    s.SignInAsGuest();
    // The stored wallet and the one in memory are set apart from each other, and both must start
    // at 2000 because the checks below follow them separately.
    s.SetPref("coins", 2000);
    s.Send({{"cmd", "set_global"}, {"name", "coins"}, {"value", 2000}});
    // The result is dropped so that the list read at the end holds the sounds of this spin alone.
    s.Sounds();
    SpinTo(s, 270);  // 500
    FortuneWheelManager& w = s.Wheel();
    // These two count the coins won on the wheel and not the wallet, so they start at 0 beside a
    // wallet of 2000.
    EXPECT_EQ(w.PreviousCoinsAmount, 0);
    EXPECT_EQ(w.CurrentCoinsAmount, 0);
    s.Step(0.6);  // the first count-up (the spin's cost, none here) has ended
    EXPECT_EQ(s.Coins(), 2000);
    EXPECT_EQ(s.Globals()["coins"], 2000);
    EXPECT_FALSE(s.Active("CoinsDeltaText"));
    // The clock is now at 4.1 s, shortly after the stop and still inside the second count-up.
    s.Step(3.5);  // the wheel stops and pays
    EXPECT_EQ(w.CurrentCoinsAmount, 500);
    EXPECT_EQ(w.PreviousCoinsAmount, 0) << "the second count-up is running";
    EXPECT_TRUE(s.Active("CoinsDeltaText"));
    EXPECT_EQ(s.TextOf("CoinsDeltaText"), "+500");
    EXPECT_EQ(s.Coins(), 2500) << "the prize is written straight to the store";
    EXPECT_EQ(s.Globals()["coins"], 2000) << "the wallet in memory follows at the end of the count-up";
    s.Step(0.2);
    // At 4.3 s the text must lie strictly between the old and the new wallet, which shows that it
    // counts up and does not jump.
    const int shown = std::stoi(s.TextOf("CurrentCoinsText"));
    EXPECT_GT(shown, 2000);
    EXPECT_LT(shown, 2500);
    s.Step(0.4);
    EXPECT_EQ(w.PreviousCoinsAmount, 500);
    EXPECT_EQ(s.Globals()["coins"], 2500);
    EXPECT_EQ(s.Coins(), 2500);
    EXPECT_EQ(s.TextOf("CurrentCoinsText"), "2500");
    EXPECT_EQ(s.TextOf("coinText"), "2500");
    // The clock goes from 4.7 s to 5.7 s, past the moment of hiding at about 5.5 s.
    s.Step(1.0);
    EXPECT_FALSE(s.Active("CoinsDeltaText")) << "hidden 1.5 s after the payment";
    const auto played = s.Sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), "coinSound"), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "scoreIncSound"), 1);
}

TEST(Wheel, ANewPlayersPanelShowsTheCoinsTheMenuShows) {
    AdsSession s;
    s.SignInAsGuest();
    // With no wallet stored, the 1000 shown is a starting value; the first payment must add to it
    // and store 1200, not 200.
    EXPECT_FALSE(s.Prefs().contains("coins"));
    EXPECT_EQ(s.TextOf("coinText"), "1000");
    EXPECT_EQ(s.TextOf("CurrentCoinsText"), "1000") << "the panel shows the wallet the menu shows";
    SpinTo(s, 150);  // 200
    s.Step(4.7);
    EXPECT_EQ(s.Coins(), 1200);
    EXPECT_EQ(s.TextOf("CurrentCoinsText"), "1200");
}

TEST(Wheel, ACounterBelowTheCostOnlyPlaysTheSound) {
    AdsSession s;
    s.SignInAsGuest();
    // The menu's wallet of 1000 would cover this cost. The wheel's own counter, still at 0, is
    // what falls short.
    s.Wheel().TurnCost = 100;
    s.Sounds();
    s.Wheel().TurnWheel_AfterWatchVideo();
    EXPECT_FALSE(s.Wheel()._isStarted);
    EXPECT_FALSE(s.Prefs().contains(DailyReward_::kKey)) << "the period is not restarted";
    EXPECT_EQ(s.Sounds(), std::vector<std::string>{"coinSound"});
}

TEST(Wheel, TheSpinButtonDoesNothingWhileTheWheelTurns) {
    AdsSession s;
    s.SignInAsGuest();
    s.Daily().rewardHours = 0;  // a period of nothing keeps the button enabled
    s.TapAndSettle("OnClickSpinButton");
    SpinTo(s, 30);
    s.Step(0.5);
    EXPECT_TRUE(s.Find("dailyRewardBtn")["interactable"].get<bool>());
    // Empties the log so that the count after the tap covers that tap alone.
    s.Log();
    s.TapOn("dailyRewardBtn");
    EXPECT_EQ(s.CountLogContaining(s.Log(), "rewarded video requested"), 0);
    EXPECT_EQ(s.AdState("rewarded"), "loaded");
    const float before = s.Find("Circle")["rotation"][2].get<float>();
    s.Wheel().TurnWheel_AfterWatchVideo();  // a second reward arriving now
    EXPECT_FLOAT_EQ(s.Wheel()._finalAngle, -1830.f) << "the turn under way is kept";
    // With the half second above this makes 4.5 s, enough for the first turn to end. The wallet of
    // 1100 is 1000 plus one prize of 100, so the second reward added nothing.
    s.Step(4);
    EXPECT_NE(s.Find("Circle")["rotation"][2].get<float>(), before);
    EXPECT_EQ(s.Coins(), 1100);
}

TEST(Wheel, WithoutNetworkTheSpinButtonOpensTheConnectionPopUp) {
    AdsSession s;
    s.SignInAsGuest();
    s.TapAndSettle("OnClickSpinButton");
    // The network is cut after the panel is open, so the refusal has to come from the button's own
    // check at the tap.
    s.Send({{"cmd", "network"}, {"reachability", "none"}});
    s.TapAndSettle("dailyRewardBtn");
    EXPECT_EQ(s.ScaleOf("internetInfo_Panel"), 1);
    EXPECT_EQ(s.AdState("rewarded"), "loaded") << "no video";
    EXPECT_FALSE(s.Wheel()._isStarted);
    EXPECT_FALSE(s.Prefs().contains(DailyReward_::kKey));
}

TEST(Wheel, LeavingTheMenuWhileItTurnsStillPaysThePrize) {
    AdsSession s;
    s.SignInAsGuest();
    SpinTo(s, 180);  // 900
    // Only one of the four seconds has passed, so the payment has to come from leaving the scene
    // and not from the wheel stopping.
    s.Step(1);
    s.Load("SignUpLoginScene");
    EXPECT_EQ(s.Coins(), 1900);
    // The wallet in memory is checked with no further step, so on this way out it may not wait for
    // a count-up as it does after a normal stop.
    EXPECT_EQ(s.Globals()["coins"], 1900);
    EXPECT_NE(s.Prefs()[DailyReward_::kKey].get<std::string>(), "") << "the spin counted";
}

}  // namespace
}  // namespace ads_test
