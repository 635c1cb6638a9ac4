// Entry bets of the two global panels: what a win pays, when the wallet covers a
// bet, and a double tap on a play button.
#include "MenuFixture.h"
#include "platform/Engine.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

// Drives the menu by taps and checks the chosen bet, the stored coins, the sounds and the scene
// that results. Tests of the global panels start in OpenPanel, which signs in as a guest and opens
// one of the two; the last test goes to the computer board panel instead. The double-tap tests
// queue raw pointer events rather than use the tap helpers, so that both taps reach the engine
// within a single frame.
const char* kOne = "P_OneOnOneGlobalBoardSelection";
const char* kFour = "P_FourPlayerGlobalBoardSelection";

// Leaves the wallet unwritten, so a test that needs a certain balance sets it after this call.
void OpenPanel(MenuSession& s, bool four) {
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle(four ? "OnClickFourPlayerGlobal" : "OnClickOneOnOneGlobal");
}

TEST(Bets, WinTextsFollowTheChosenBet) {
    // One-on-one shows 1.9 times the bet (5000 gives 9500). The four-player panel shows three
    // times the bet in texts 1 and 3 and the bet itself in texts 2 and 4.
    struct Case {
        bool four;
        const char* chip;
        int bet;
        std::string first, second;  // texts 1 and 3, texts 2 and 4 (four-player only)
    } cases[] = {
        {false, "bet1", 1000, "1900", ""},    {false, "bet2", 5000, "9500", ""},
        {false, "bet3", 10000, "19000", ""},  {true, "bet1", 1000, "3000", "1000"},
        {true, "bet2", 5000, "15000", "5000"}, {true, "bet3", 10000, "30000", "10000"},
    };
    for (const Case& c : cases) {
        const std::string p = c.four ? kFour : kOne;
        SCOPED_TRACE(p + " " + c.chip);
        MenuSession s;
        OpenPanel(s, c.four);
        // Opening marks the first bet without choosing it.
        EXPECT_EQ(s.Globals()["betAmount"], 0);
        EXPECT_EQ(s.Find(p + "/bet1")["color"], (json{0, 1, 0, 1}));
        s.TapAndSettle(p + "/" + c.chip);
        EXPECT_EQ(s.Globals()["betAmount"], c.bet);
        EXPECT_EQ(s.TextOf(p + "/winammountText1"), c.first);
        EXPECT_EQ(s.TextOf(p + "/winammountText3"), c.first);
        if (c.four) {
            EXPECT_EQ(s.TextOf(p + "/winammountText2"), c.second);
            EXPECT_EQ(s.TextOf(p + "/winammountText4"), c.second);
        }
        for (const char* chip : {"bet1", "bet2", "bet3"})
            EXPECT_EQ(s.Find(p + "/" + chip)["color"], (std::string(chip) == c.chip ? json{0, 1, 0, 1} : json{1, 1, 1, 1}));
        // The play button on show carries the chosen bet.
        EXPECT_TRUE(s.Active(p + "/BetForStarholdBtn_" + std::to_string(c.bet)));
    }
}

TEST(Bets, TakenOnlyWhenTheWalletHoldsMoreThanTheBet) {
    struct Case {
        int stored;  // -1: no wallet stored yet (counts as 1000)
        const char* chip;
        int bet;
        bool accepted;
    } cases[] = {
        {-1, "bet1", 1000, false},   {1000, "bet1", 1000, false}, {1001, "bet1", 1000, true},
        {5000, "bet2", 5000, false}, {5001, "bet2", 5000, true},  {10001, "bet3", 10000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " for " + std::to_string(c.bet));
        MenuSession s;
        OpenPanel(s, false);
        // For -1 nothing is written, so the wallet counts as 1000 and the 1000 bet is refused:
        // holding exactly the bet is not enough, while 1001 passes and leaves 1.
        if (c.stored >= 0) s.SetPref("coins", c.stored);
        const std::string p = kOne;
        s.TapAndSettle(p + "/" + c.chip);
        s.TapOn(p + "/BetForStarholdBtn_" + std::to_string(c.bet));
        const int wallet = c.stored >= 0 ? c.stored : 1000;
        EXPECT_EQ(s.Globals()["betAmount"], c.bet);
        if (c.accepted) {
            EXPECT_EQ(s.Scene(), "VsComputer7");
            EXPECT_EQ(s.Prefs()["coins"], wallet - c.bet);
            EXPECT_EQ(s.Globals()["coins"], wallet - c.bet);
        } else {
            // Gives the panel time to reach full scale before it is read.
            s.Step(0.35);
            EXPECT_EQ(s.Scene(), "SignUpLoginScene");
            EXPECT_EQ(s.ScaleOf("notEnoughCoinPanel"), 1);
            // A missing key reads as -1, the same mark the cases use, so this also checks that a
            // refusal does not write the default wallet.
            EXPECT_EQ(s.Prefs().value("coins", -1), c.stored);
            s.TapAndSettle("NotEnoughCoin_Button_Preessed");
            EXPECT_EQ(s.ScaleOf("notEnoughCoinPanel"), 0);
            s.TapAndSettle(p + "/OnClickBack");
            // The refused bet stayed chosen until here; going back is what resets it.
            EXPECT_EQ(s.Globals()["betAmount"], 0);
        }
    }
}

TEST(Bets, ADoubleTapTakesOneBetAndLoadsOneMatch) {
    MenuSession s;
    OpenPanel(s, true);
    // Covers the 1000 bet twice, so a second charge would go through and leave 500 instead of
    // 1500.
    s.SetPref("coins", 2500);
    tw::Vec2 at;
    auto& e = s.engine();
    ASSERT_TRUE(e.ScreenCenterOf(e.Find(std::string(kFour) + "/BetForStarholdBtn_1000"), at));
    // Two taps delivered in one frame, before the end-of-frame load.
    for (int i = 0; i < 2; ++i) {
        e.input.Queue({tw::PointerEvent::Type::Down, at, 0});
        e.input.Queue({tw::PointerEvent::Type::Up, at, 0});
    }
    // Drops the clicks made while opening the panel, so the count below covers only the double
    // tap.
    s.Sounds();
    s.Step(1.0 / 60.0);
    EXPECT_EQ(s.Scene(), "VsComputer7");
    EXPECT_EQ(s.Prefs()["coins"], 1500);
    const auto sounds = s.Sounds();
    // One tap clicks twice: the bet button and the play it starts.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Button_Sound"), 2);
}

TEST(Bets, ADoubleTapOnPlayLoadsOnce) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickVsComputer");
    tw::Vec2 at;
    auto& e = s.engine();
    ASSERT_TRUE(e.ScreenCenterOf(e.Find("P_CompBoardSelection/OnClickPlay"), at));
    for (int i = 0; i < 2; ++i) {
        e.input.Queue({tw::PointerEvent::Type::Down, at, 0});
        e.input.Queue({tw::PointerEvent::Type::Up, at, 0});
    }
    s.Sounds();
    s.Step(1.0 / 60.0);
    EXPECT_EQ(s.Scene(), "VsComputer7");
    const auto sounds = s.Sounds();
    // This button starts play directly, without a bet button's extra click, so a second accepted
    // tap would show as 2.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Button_Sound"), 1);
}

}  // namespace
