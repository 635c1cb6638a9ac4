// Landings on the Ludo board: captures, safe cells, own tokens and walking over.
// Blue's token 0 walks from path index 2 (cell 3) by 3 to index 5 (cell 6); cell 9
// is a safe star.
#include "MatchSession.h"

namespace match_test {
namespace {

using tw::match::BoardKind;

// Places tokens in a match session, rolls a scripted 3 and compares the tokens, sounds, logs, turn
// and records that follow with what the landing should give. Positions are set as path indices
// counted along a seat's own route, so Green and Red turn a shared cell number into the index for
// seats 2 and 1. The table test stops just after the landing, checks the timing of a capture if
// there is one, then waits for the next roll before it checks the outcome.
int Green(int cellId) { return PathIndexOf(BoardKind::Ludo, 2, cellId); }
int Red(int cellId) { return PathIndexOf(BoardKind::Ludo, 1, cellId); }

struct LandingCase {
    const char* what;
    int players;
    json tokens;
    json records;
    std::vector<std::string> captured;
    bool safeSound;
    int turnAfter;  // the same seat rolls again after a capture
    // Seat 0's record: a capture lifts 0 to 1 but leaves a 2 as it is.
    int recordAfter;
};

TEST(Captures, LandingDecidesWhatGoesHome) {
    const LandingCase cases[] = {
        {"one opponent goes home", 2, {{"BlueToken0", 2}, {"GreenToken2", Green(6)}}, {0, 0, 0, 0}, {"GreenToken2"},
         false, 0, 1},
        {"two seats on the landing cell both go home", 4,
         {{"BlueToken0", 2}, {"GreenToken0", Green(6)}, {"RedToken1", Red(6)}}, {0, 0, 0, 0},
         {"RedToken1", "GreenToken0"}, false, 0, 1},
        {"a later capture keeps the record", 2, {{"BlueToken0", 2}, {"GreenToken2", Green(6)}}, {2, 0, 0, 0},
         {"GreenToken2"}, false, 0, 2},
        {"a safe cell protects", 2, {{"BlueToken0", 5}, {"GreenToken0", Green(9)}}, {0, 0, 0, 0}, {}, true, 2, 0},
        {"walking over captures nothing", 2, {{"BlueToken0", 2}, {"GreenToken0", Green(4)}}, {0, 0, 0, 0}, {}, false,
         2, 0},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSession m("ludo", c.players, "local");
        m.Place(c.tokens, {{"records", c.records}});
        const json before = m.M();
        m.Dice({3});
        m.Roll();
        const double rolled = m.Now();
        // The landing falls at 0.8 + 3 * 0.3 = 1.7 s, so 1.75 s is just past it and still inside
        // the capture animation.
        m.Step(1.75);  // automatic move at 0.8 s, three steps of 0.3 s
        if (!c.captured.empty()) {
            json s = m.M();
            for (const auto& name : c.captured) EXPECT_EQ(m.Pos(name), -1) << name << " counts as home at once";
            EXPECT_EQ(s["moving"], true) << "the move completes with the capture animation";
            // Measured from the roll, not from the last step: the move should complete at 1.7 + 1
            // = 2.7 s, so 2.68 s must still be moving and 2.73 s must not.
            m.Step(rolled + 2.68 - m.Now());
            EXPECT_EQ(m.M()["moving"], true);
            m.Step(0.05);
            EXPECT_EQ(m.M()["moving"], false) << "1 s after the landing";
            EXPECT_EQ(m.CountSound("Kill_Sound"), 1);
            EXPECT_EQ(m.CountLog("OnMoveComplete"), 1);
            for (const auto& name : c.captured) {
                const json t = m.TokenState(name);
                const int index = t["index"].get<int>();
                const auto spot = tw::match::kHomeSpots[size_t(index)];
                EXPECT_NEAR(t["local"][0].get<double>(), spot.x, 1e-4) << name;
                EXPECT_NEAR(t["local"][1].get<double>(), spot.y, 1e-4) << name;
                EXPECT_EQ(t["cell"], nullptr);
            }
        }
        ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["canRoll"] == true; }, 3));
        json s = m.M();
        EXPECT_EQ(s["turn"], c.turnAfter);
        EXPECT_EQ(s["records"][0], c.recordAfter);
        EXPECT_EQ(m.CountSound("Safe_Sound"), c.safeSound ? 1 : 0);
        EXPECT_EQ(m.Pos("BlueToken0"), before["tokens"][0]["pos"].get<int>() + 3);
        // Tokens that are neither the mover nor listed as captured must keep their old index,
        // which catches a capture too many.
        for (const auto& t : before["tokens"]) {
            const std::string name = t["name"];
            const bool gone = std::find(c.captured.begin(), c.captured.end(), name) != c.captured.end();
            if (!gone && name != "BlueToken0") EXPECT_EQ(m.Pos(name), t["pos"].get<int>()) << name;
        }
    }
}

TEST(Captures, OwnTokensAreNeverCaptured) {
    MatchSession m("ludo", 2, "local");
    m.Place({{"BlueToken0", 2}, {"BlueToken1", 5}});
    m.Dice({3});
    m.Roll();
    m.Step(0.75);
    m.Tap("BlueToken0");  // two tokens can move: the player picks
    // Index 2 + 3 = 5 is Blue's own token's place; with no capture there is no extra roll, so the
    // turn goes to seat 2.
    ASSERT_TRUE(m.WaitForRoll(2, 3));
    EXPECT_EQ(m.Pos("BlueToken0"), 5);
    EXPECT_EQ(m.Pos("BlueToken1"), 5);
    EXPECT_EQ(m.CountSound("Kill_Sound"), 0);
    m.Step(0.15);  // the hand-over spreads the shared cell
    const json cell = m.M()["cells"]["6"];
    // Stops here unless both tokens share the cell, since the next checks index both entries; they
    // stand 0.077 to either side of the centre.
    ASSERT_EQ(cell.size(), 2u);
    EXPECT_NEAR(m.TokenState(cell[0])["local"][0].get<double>(), 0.22 * 0.35, 1e-4);
    EXPECT_NEAR(m.TokenState(cell[1])["local"][0].get<double>(), -0.22 * 0.35, 1e-4);
}

}  // namespace
}  // namespace match_test
