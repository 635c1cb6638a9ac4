// How the bet chips look: the chosen one wears the selection ring of the player
// cards, and bets the wallet does not cover look unavailable and say what they need.
#include "MenuFixture.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

TEST(BetLook, UncoveredBetsSayWhatTheyNeedAndTheChoiceWearsTheRing) {
    struct Case {
        int coins;
        std::vector<bool> needShown;  // bet1 (1000), bet2 (5000), bet3 (10000)
    } cases[] = {{20000, {false, false, false}}, {5001, {false, false, true}}, {5000, {false, true, true}},
                 {1000, {true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        MenuSession s;
        s.SignInAsGuest();
        s.SetPref("coins", c.coins);
        s.TapAndSettle("ISTOBtn");
        s.TapAndSettle("OnClickOneOnOneGlobal");
        const std::string p = "P_OneOnOneGlobalBoardSelection/";
        const int amounts[3] = {1000, 5000, 10000};
        for (int i = 0; i < 3; ++i) {
            const std::string chip = p + "bet" + std::to_string(i + 1);
            EXPECT_EQ(s.Active(chip + "/Need"), c.needShown[size_t(i)]) << chip;
            if (c.needShown[size_t(i)])
                EXPECT_EQ(s.TextOf(chip + "/Need"), "Need " + std::to_string(amounts[i] + 1) + " coins");
            EXPECT_EQ(s.Active(chip + "/Selected"), i == 0) << "the first bet is marked on opening";
        }
        s.TapAndSettle(p + "bet2");
        EXPECT_FALSE(s.Active(p + "bet1/Selected"));
        EXPECT_TRUE(s.Active(p + "bet2/Selected"));
        // An uncovered bet can still be pressed: the not-enough-coins panel explains.
        s.TapAndSettle(p + "BetForStarholdBtn_5000");
        if (c.coins > 5000) EXPECT_EQ(s.Scene(), "VsComputer7");
        else EXPECT_EQ(s.ScaleOf("notEnoughCoinPanel"), 1);
    }
}

TEST(BetLook, BoardSizeChipsWearTheRingOfTheChosenSize) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickVsComputer");
    s.TapAndSettle("P_CompBoardSelection/X5");
    EXPECT_TRUE(s.Active("P_CompBoardSelection/X5/Selected"));
    EXPECT_FALSE(s.Active("P_CompBoardSelection/X7/Selected"));
    s.TapAndSettle("P_CompBoardSelection/X7");
    EXPECT_TRUE(s.Active("P_CompBoardSelection/X7/Selected"));
    EXPECT_FALSE(s.Active("P_CompBoardSelection/X5/Selected"));
}

}  // namespace
