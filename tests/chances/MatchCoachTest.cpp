// The dice panel, the win chances and the hint in a real match scene, through the
// driver as a player's taps.
#include <gtest/gtest.h>

#include "support/HeadlessSession.h"

namespace {

using testing_support::HeadlessSession;
using testing_support::json;

struct MatchRun : HeadlessSession {
    MatchRun(const std::string& mode, int players) {
        Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", players}, {"mode", mode}});
    }
    void Roll(double settle = 1.5) {
        const json r = Tap("G_Dice");
        EXPECT_EQ(r["hit"], "G_Dice");
        Step(settle);
    }
    json SeatStats(int seat) {
        const json all = Send({{"cmd", "dice_stats"}});
        for (const json& s : all["seats"])
            if (s["seat"] == seat) return s;
        return json();
    }
};

// Pass-and-play with two seats: four plain rolls each, seat 0's fifth all-home roll is
// the forced six, then a six, then a third six that is rolled again into a 2.
TEST(DicePanelTest, FiguresOfAScriptedMatchWithAForcedSixAndAReroll) {
    MatchRun m("local", 2);
    m.Send({{"cmd", "dice"}, {"faces", {1, 1, 2, 2, 3, 3, 4, 4, 6, 6, 2}}});
    for (int i = 0; i < 9; ++i) m.Roll();  // the ninth is seat 0's forced six; token 3 leaves home
    m.Roll(0.9);                            // a six: the player chooses
    EXPECT_EQ(m.Tap("BlueToken3")["hit"], "BlueToken3");
    m.Step(3);
    m.Roll(4);  // the third six is thrown away; the 2 moves the only token out
    const json seat0 = m.SeatStats(0), seat2 = m.SeatStats(2);
    ASSERT_TRUE(seat0.is_object()) << m.Send({{"cmd", "dice_stats"}}, false).dump();
    EXPECT_EQ(seat0["rolls"], 7);
    EXPECT_EQ(seat0["faces"], json({1, 2, 1, 1, 0, 2}));
    EXPECT_EQ(seat0["sixes"], 2);
    EXPECT_EQ(seat0["forcedAt"], json({5}));
    EXPECT_EQ(seat0["rerolledAt"], json({7}));
    EXPECT_EQ(seat0["longestWithoutSix"], 4);
    EXPECT_EQ(seat0["summary"], "7 rolls, 2 sixes\nlongest without a six: 4");
    EXPECT_EQ(seat0["rules"], "forced sixes: roll 5\nthird six re-rolled: roll 7");
    EXPECT_EQ(seat2["rolls"], 4);
    EXPECT_EQ(seat2["forcedSixes"], 0);

    // The panel shows the same figures on the board.
    EXPECT_EQ(m.Tap("DiceStatsBtn")["hit"], "DiceStatsBtn");
    m.Step(0.4);
    EXPECT_TRUE(m.Send({{"cmd", "dice_stats"}})["panelOpen"].get<bool>());
    EXPECT_EQ(m.Find("P_DicePanel/Card/DiceSeat0/Summary")["text"], seat0["summary"]);
    EXPECT_EQ(m.Find("P_DicePanel/Card/DiceSeat0/Chart/Count6")["text"], "2");
    EXPECT_FALSE(m.Find("P_DicePanel/Card/DiceSeat1")["active"].get<bool>());
    EXPECT_EQ(m.Tap("CloseDicePanel")["hit"], "CloseDicePanel");
    m.Step(0.4);
    EXPECT_FALSE(m.Send({{"cmd", "dice_stats"}})["panelOpen"].get<bool>());
}

TEST(CoachTest, ChancesFollowEveryMoveAndTheHintMarksAToken) {
    MatchRun m("computer", 2);
    m.Step(0.2);
    json c = m.Send({{"cmd", "chances"}, {"wait", true}});
    ASSERT_TRUE(c["enabled"].get<bool>());
    ASSERT_TRUE(c["ready"].get<bool>());
    EXPECT_EQ(c["playouts"], 10000);
    EXPECT_NEAR(c["chances"][0].get<double>() + c["chances"][2].get<double>(), 1.0, 1e-9);
    EXPECT_TRUE(c["chances"][1].is_null());
    m.Step(0.1);
    EXPECT_NE(m.Find("WinChance0/Chance")["text"].get<std::string>().find("%"), std::string::npos);
    EXPECT_FALSE(m.Find("WinChance1")["active"].get<bool>());
    const int first = c["generation"].get<int>();

    // A six out of home: the position changes, and the old estimate is dropped.
    m.Send({{"cmd", "dice"}, {"faces", {6, 6}}});
    m.Roll(1.5);
    c = m.Send({{"cmd", "chances"}});
    EXPECT_GT(c["generation"].get<int>(), first);
    // Seat 0 rolls again: a six with a token out and three at home is a choice.
    m.Roll(0.9);  // the tokens are touchable once their selection tween has ended
    c = m.Send({{"cmd", "chances"}, {"wait", true}});
    ASSERT_TRUE(c["hint"]["offered"].get<bool>()) << c.dump();
    ASSERT_TRUE(c["hint"]["ready"].get<bool>());
    m.Step(0.05);
    EXPECT_TRUE(m.Find("HintBtn")["active"].get<bool>());
    EXPECT_EQ(m.Tap("HintBtn")["hit"], "HintBtn");
    c = m.Send({{"cmd", "chances"}});
    EXPECT_TRUE(c["hint"]["shown"].get<bool>());
    const int token = c["hint"]["token"].get<int>();
    ASSERT_GE(token, 0);
    EXPECT_TRUE(m.Find("HintRing")["active"].get<bool>());
    const std::string text = m.Find("HintText")["text"].get<std::string>();
    EXPECT_EQ(text.rfind("Best move: wins ", 0), 0u) << text;

    // Moving the token ends the hint.
    EXPECT_EQ(m.Tap("BlueToken" + std::to_string(token))["hit"], "BlueToken" + std::to_string(token));
    m.Step(0.1);
    EXPECT_FALSE(m.Find("HintRing")["active"].get<bool>());
    EXPECT_FALSE(m.Find("HintBtn")["active"].get<bool>());
}

TEST(CoachTest, OffByDefaultInTheGlobalModesAndTurnedOnByTheSetting) {
    for (int stored : {-1, 1}) {
        HeadlessSession game;
        if (stored >= 0) game.SetPref("WIN_CHANCES", stored);
        game.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 2}, {"mode", "oneonone"}});
        game.Step(0.2);
        const json c = game.Send({{"cmd", "chances"}});
        EXPECT_EQ(c["enabled"].get<bool>(), stored == 1);
        EXPECT_EQ(game.Find("WinChance0")["active"].get<bool>(), stored == 1);
    }
}

}  // namespace
