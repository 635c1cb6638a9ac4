// What the account mirror hears of the coins the wheel and the videos pay: one
// wallet change per payment, exactly the coins paid, and one spin per turn; and
// the same against the real account server for a signed-in player.
#include <utility>
#include <vector>

#include "AdsFixture.h"
#include "backend/BackendFixture.h"
#include "services/AccountEvents.h"

namespace ads_test {
namespace {

// Records the events for its life, as the account client would hear them.
class EventLog {
public:
    EventLog() {
        tw::AccountEvents::walletChanged = [this](int64_t before, int64_t after) { changes.emplace_back(before, after); };
        tw::AccountEvents::wheelSpun = [this] { ++spins; };
    }
    ~EventLog() {
        tw::AccountEvents::walletChanged = nullptr;
        tw::AccountEvents::wheelSpun = nullptr;
    }
    std::vector<std::pair<int64_t, int64_t>> changes;
    int spins = 0;
};

void SpinTo(FortuneWheelManager& w, int drawnAngle) {
    w.TurnWheel_AfterWatchVideo();
    ASSERT_TRUE(w._isStarted);
    w._finalAngle = -(float(drawnAngle) + 1800.f);
}

using Changes = std::vector<std::pair<int64_t, int64_t>>;

TEST(WheelMirror, EachPaymentIsOneWalletChangeOfExactlyTheCoinsPaid) {
    struct Case {
        const char* what;
        int stored;      // -1: no wallet stored yet
        int drawn;       // sector drawn; 0: the watch-video offer instead of a spin
        bool leaveMidTurn;
        Changes changes;
        int spins;
    } cases[] = {
        {"spin, stored wallet", 2000, 270, false, {{2000, 2500}}, 1},
        {"spin, new player", -1, 150, false, {{1000, 1200}}, 1},
        {"menu left while it turns", 3000, 180, true, {{3000, 3900}}, 1},
        {"watch-video offer", 2000, 0, false, {{2000, 2050}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsSession s;
        s.SignInAsGuest();
        if (c.stored >= 0) {
            s.SetPref("coins", c.stored);
            s.Send({{"cmd", "set_global"}, {"name", "coins"}, {"value", c.stored}});
        }
        EventLog log;
        if (c.drawn == 0) {
            s.TapAndSettle("OpenWatchVideoPanel");
            s.TapOn("WatchVideoBtn");
            s.Step(0.1);
            s.WatchVideoToTheEnd();
            s.Step(0.4);
        } else {
            SpinTo(s.Wheel(), c.drawn);
            if (c.leaveMidTurn) {
                s.Step(1);
                s.Load("SignUpLoginScene");
            } else {
                s.Step(4.7);
            }
        }
        EXPECT_EQ(log.changes, c.changes);
        EXPECT_EQ(log.spins, c.spins);
        EXPECT_EQ(s.Coins(), c.changes.back().second);
    }
}

TEST(WheelMirror, TwoSpinsOfOneVisitAreTwoChanges) {
    AdsSession s;
    s.SignInAsGuest();
    s.SetPref("coins", 2000);
    s.Send({{"cmd", "set_global"}, {"name", "coins"}, {"value", 2000}});
    EventLog log;
    SpinTo(s.Wheel(), 90);  // 700
    s.Step(4.7);
    SpinTo(s.Wheel(), 30);  // 100
    s.Step(4.7);
    EXPECT_EQ(log.changes, (Changes{{2000, 2700}, {2700, 2800}}));
    EXPECT_EQ(log.spins, 2);
}

TEST(WheelMirror, ASignedInPlayersSpinAndVideoReachTheAccountServer) {
    backend_test::GameWithServer g;
    ASSERT_EQ(g.server.Register("Gus", "gus@example.test", "pw").status, 200);
    g.game.Step(1.5);
    g.LogInInGame("gus@example.test", "pw");
    ASSERT_EQ(g.game.Prefs()["Login"], 1);
    ASSERT_NE(FortuneWheelManager::instance, nullptr);

    SpinTo(*FortuneWheelManager::instance, 240);  // 300
    g.game.Step(4.7);
    g.Settle();
    // The reward of a video asked for from the watch-video offer.
    MainMenu::Instance->isWatchVideoBtn = true;
    GoogleAdMobController::instance->HandleUserEarnedReward();
    g.Settle();

    EXPECT_EQ(g.game.Prefs()["coins"], 1350);
    const json account = g.ServerProfile("gus@example.test");
    EXPECT_EQ(account["coinId"], 1350);
    EXPECT_EQ(account["spinCount"], 1);
}

}  // namespace
}  // namespace ads_test
