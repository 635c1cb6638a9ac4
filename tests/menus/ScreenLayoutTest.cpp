// Layout fixes a player sees: the names screen for three players has no empty
// corner, and the one-on-one search screen sets the player's card against the
// opponent's.
#include "MenuFixture.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

// All rows share one session, so each tap must move the third card from wherever the last one left
// it. Three players comes up again after four to show that the card returns to the middle, and two
// players then puts it back at 235.
TEST(NamesScreen, ThreePlayersLeaveNoEmptyCorner) {
    struct Case {
        const char* button;
        double greenX;
    } cases[] = {{"Three_Players", 0}, {"Four_Players", 235}, {"Three_Players", 0}, {"Two_Players", 235}};
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickLocalMode");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        s.TapAndSettle(std::string("P_BoardSelection/") + c.button);
        const json card = s.Find("P3_TextField");
        const json dot = s.Find("Green_Dot");
        EXPECT_NEAR(card["local"][0].get<double>(), c.greenX, 1e-4);
        // The dot sits 180 to the left of its card: at -180 when the card is at 0, and at 55 when
        // it is at 235.
        EXPECT_NEAR(dot["local"][0].get<double>(), c.greenX - 180, 1e-4) << "the colour dot stays on its card";
    }
}

TEST(SearchScreen, OneOnOneSetsThePlayersCardAgainstTheOpponents) {
    MenuSession s;
    s.Send({{"cmd", "start_match"}, {"board", "isto7"}, {"players", 2}, {"mode", "oneonone"}});
    s.Step(2.5);
    const json you = s.Find("LoadingEntry0");
    // In one-on-one the opponent takes entry 2, not entry 1. In local, index 0 is the horizontal
    // position and index 1 the vertical one.
    const json them = s.Find("LoadingEntry2");
    const json vs = s.Find("Versus");
    EXPECT_EQ(you["active"], true);
    EXPECT_EQ(them["active"], true);
    EXPECT_NEAR(you["local"][1].get<double>(), them["local"][1].get<double>(), 1e-4) << "side by side";
    EXPECT_LT(you["local"][0].get<double>(), vs["local"][0].get<double>());
    EXPECT_GT(them["local"][0].get<double>(), vs["local"][0].get<double>());
    EXPECT_NEAR(them["scale"][0].get<double>(), 1.0, 1e-3) << "the opponent's card is shown in full";
}

}  // namespace
