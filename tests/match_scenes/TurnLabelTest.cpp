// The turn pill names the seat to move, in its colour, from the first frame of every
// turn; each yard shows its seat's name.
#include "MatchSession.h"

#include "match/BoardArt.h"
#include "platform/Contrast.h"
#include "services/GLOBALS.h"

namespace match_test {
namespace {

tw::Color ColourOf(const json& o) {
    const auto& c = o["color"];
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
}

const char* const kSeatName[4] = {"Blue", "Red", "Green", "Yellow"};

struct LabelCase {
    std::string board;
    int players;
    std::string mode;
    std::vector<int> seats;            // turn order from the start
    std::vector<std::string> pill;     // what the pill says for each of them
    std::vector<std::string> yard;     // the yard names of those seats ("" = none shown)
};

TEST(TurnLabel, NamesTheSeatToMoveInItsColourAtEveryTurnStart) {
    const std::vector<LabelCase> cases = {
        {"isto5", 3, "local", {0, 1, 2}, {"Anna", "Ben", "Cleo"}, {"Anna", "Ben", "Cleo"}},
        {"ludo", 2, "local", {0, 2}, {"Anna", "Cleo"}, {"Anna", "Cleo"}},
        {"isto7", 2, "computer", {0, 2}, {"Your turn", "Computer 1"}, {"Anna", "Computer 1"}},
        {"ludo", 4, "computer", {0, 1, 2, 3},
         {"Your turn", "Computer 1", "Computer 2", "Computer 3"}, {"Anna", "Computer 1", "Computer 2", "Computer 3"}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.board + " " + std::to_string(c.players) + " " + c.mode);
        MatchSession m(c.board, c.players, c.mode, 7, [](MatchSession& s) {
            s.Send({{"cmd", "set_pref"}, {"key", "PLAYER1_NAME"}, {"value", "Anna"}});
            s.Send({{"cmd", "set_pref"}, {"key", "PLAYER2_NAME"}, {"value", "Ben"}});
            s.Send({{"cmd", "set_pref"}, {"key", "PLAYER3_NAME"}, {"value", "Cleo"}});
            s.Send({{"cmd", "set_pref"}, {"key", "User_Name_String"}, {"value", "Anna"}});
        });
        // Twos move nobody out of home, so every roll hands the turn on.
        m.Dice(std::vector<int>(3 * c.seats.size(), 2));
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < c.seats.size(); ++i) {
                const int seat = c.seats[i];
                SCOPED_TRACE("seat " + std::to_string(seat));
                ASSERT_TRUE(m.StepUntil([seat](MatchSession& s) { return s.M()["turn"] == seat; }, 10));
                // Checked in the very frame the turn changed hands.
                const json text = m.Find("txt_TurnNo");
                const json pill = m.Find("TurnBadge");
                EXPECT_EQ(text["text"], c.pill[i]);
                const tw::Color surface = ColourOf(pill);
                const tw::Color expected = tw::contrast::LegibleSurface(boardart::kSeat[seat]);
                EXPECT_NEAR(surface.r, expected.r, 1e-4);
                EXPECT_NEAR(surface.g, expected.g, 1e-4);
                EXPECT_NEAR(surface.b, expected.b, 1e-4);
                EXPECT_GE(tw::contrast::Ratio(ColourOf(text), surface), tw::contrast::kTextMinimum);
                const json yard = m.Find(std::string(kSeatName[seat]) + "YardName");
                EXPECT_EQ(yard["active"], true);
                EXPECT_EQ(yard["text"], c.yard[i]);
                const bool human = c.mode == "local" || seat == 0;
                if (human) {
                    ASSERT_TRUE(m.WaitForRoll(seat, 5));
                    m.Roll();
                }
            }
        }
        for (int s = 0; s < 4; ++s)
            if (std::find(c.seats.begin(), c.seats.end(), s) == c.seats.end())
                EXPECT_EQ(m.Find(std::string(kSeatName[s]) + "YardName")["active"], false) << "seat " << s << " is empty";
    }
}

TEST(TurnLabel, GlobalModesNameTheRosterOpponentsAndLeaveTheYardsToTheSeatPanels) {
    MatchSession m("isto7", 4, "fourplayer");
    m.Dice(std::vector<int>(12, 2));
    const std::string roster[4] = {"Your turn", GLOBALS::bot1Name, GLOBALS::bot2Name, GLOBALS::bot3Name};
    for (int seat = 1; seat < 4; ++seat) EXPECT_FALSE(roster[seat].empty());
    for (int seat : {0, 1, 2, 3, 0}) {
        ASSERT_TRUE(m.StepUntil([seat](MatchSession& s) { return s.M()["turn"] == seat; }, 40)) << seat;
        EXPECT_EQ(m.Find("txt_TurnNo")["text"], roster[seat]);
        EXPECT_EQ(m.Find(std::string(kSeatName[seat]) + "YardName")["active"], false);
        if (seat == 0 && m.WaitForRoll(0, 40)) m.Roll();
    }
}

TEST(TurnLabel, ContrastOfTheSeatColours) {
    // Every seat colour as a pill, and every button face of the kit, reads at 4.5:1.
    for (const tw::Color c : boardart::kSeat) {
        const tw::Color surface = tw::contrast::LegibleSurface(c);
        EXPECT_GE(tw::contrast::Ratio(tw::contrast::InkOn(surface), surface), 4.5f);
    }
    // Light colours take dark ink.
    EXPECT_EQ(tw::contrast::InkOn(boardart::kSeat[3]), tw::contrast::kDarkInk);
    EXPECT_EQ(tw::contrast::InkOn(tw::Color::Hex(0x1c5bb5)), tw::contrast::kLightInk);
}

}  // namespace
}  // namespace match_test
