// A new player, by touches only: spins the prize wheel after a video, earns 50
// coins from the watch-video offer, and starts a one-on-one global match with
// the coins earned.
#include "AdsFixture.h"

namespace ads_test {
namespace {

TEST(NewPlayer, SpinsWatchesAVideoAndStartsAGlobalMatchWithTheCoinsEarned) {
    AdsSession s;
    s.SignInAsGuest();
    EXPECT_EQ(s.TextOf("coinText"), "1000");

    // The wheel: a video first, then a 4 s turn and its prize.
    s.TapAndSettle("OnClickSpinButton");
    EXPECT_EQ(s.ScaleOf("spinPanel"), 1);
    EXPECT_EQ(s.TextOf("dailyRewardText"), "Ready..");
    s.TapOn("dailyRewardBtn");
    s.Step(0.1);
    s.WatchVideoToTheEnd();
    s.Step(4.7);
    const int prize = std::stoi(s.TextOf("CoinsDeltaText").substr(1));
    EXPECT_GE(prize, 100);
    EXPECT_EQ(s.TextOf("coinText"), std::to_string(1000 + prize));
    EXPECT_EQ(s.TextOf("CurrentCoinsText"), std::to_string(1000 + prize));
    EXPECT_EQ(s.TextOf("dailyRewardText").substr(0, 16), "Next Spin after\n");
    s.TapAndSettle("CloseSpinPanel");

    // The watch-video offer: 50 more.
    s.TapAndSettle("OpenWatchVideoPanel");
    s.TapOn("WatchVideoBtn");
    s.Step(0.1);
    s.WatchVideoToTheEnd();
    s.Step(0.4);
    EXPECT_EQ(s.ScaleOf("watch_VideoPanel"), 0);
    const int wallet = 1000 + prize + 50;
    EXPECT_EQ(s.TextOf("coinText"), std::to_string(wallet));
    EXPECT_EQ(s.Coins(), wallet);

    // A one-on-one global match for the smallest bet, now within reach.
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickOneOnOneGlobal");
    const std::string p = "P_OneOnOneGlobalBoardSelection";
    s.TapAndSettle(p + "/bet1");
    s.TapOn(p + "/BetForStarholdBtn_1000");
    EXPECT_EQ(s.Scene(), "VsComputer7");
    EXPECT_TRUE(s.Globals()["GlobalOneOnOne"].get<bool>());
    EXPECT_EQ(s.Coins(), wallet - 1000);
    s.Step(1);
    EXPECT_EQ(s.AdState("banner"), "showing");
}

}  // namespace
}  // namespace ads_test
