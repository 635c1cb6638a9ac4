// A roll belongs to the seat that made it: when a six no token can use passes the turn,
// nothing requested for that roll moves a token of the next seat, and the next seat's
// run of sixes starts from nothing.
#include "MatchSession.h"

namespace match_test {
namespace {

struct Case {
    const char* what;
    const char* mode;
    int nextSixes;  // the run of sixes counted after the next seat's first six
};

TEST(RollOwnership, AnUnusableSixPassesWithoutMovingTheNextSeat) {
    const Case cases[] = {
        {"pass-and-play", "local", 1},
        {"against the computer", "computer", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSession m("isto7", 2, c.mode);
        // Blue: three tokens finished, the fourth too close to the end for a six.
        m.Place({{"BlueToken0", 48}, {"BlueToken1", 48}, {"BlueToken2", 48}, {"BlueToken3", 44}},
                {{"records", {2, 0, 0, 0}}});
        m.Dice({6, 6});
        m.Roll();
        m.Step(0.70);
        EXPECT_EQ(m.M()["turn"], 0);
        m.Step(0.02);
        EXPECT_EQ(m.M()["turn"], 2) << "the turn skip hands over at 0.71 s";
        m.Step(0.2);  // past the 0.8 s the automatic move was due at
        json s = m.M();
        EXPECT_EQ(s["moving"], false);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m.Pos("GreenToken" + std::to_string(i)), -1) << "Green keeps its tokens home";
        EXPECT_EQ(s["sixes"], 0) << "Green's run of sixes starts afresh";
        // Green's own six: its first in a row, and its token leaves home.
        if (std::string(c.mode) == "local") {
            ASSERT_TRUE(m.WaitForRoll(2, 2));
            m.Roll();
        }
        ASSERT_TRUE(m.StepUntil([](MatchSession& x) { return x.M()["lastDice"] == 6 && x.M()["turn"] == 2 && x.CountSound("Dice_Sound") == 2; }, 4));
        EXPECT_EQ(m.M()["sixes"], c.nextSixes);
        ASSERT_TRUE(m.StepUntil([](MatchSession& x) { return x.Pos("GreenToken3") == 0 || x.Pos("GreenToken0") == 0; }, 3));
        EXPECT_EQ(m.M()["turn"], 2) << "the six earns Green another roll";
        EXPECT_EQ(m.CountSound("Dice_Sound"), 2);
    }
}

}  // namespace
}  // namespace match_test
