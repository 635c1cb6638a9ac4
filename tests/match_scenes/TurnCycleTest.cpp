// The dice and the turn cycle in the real match scenes: forced six, the three-sixes
// rule, automatic moves, the turn skip and its timing, the walk with its sounds, and
// the touch rules.
#include "MatchSession.h"

namespace match_test {
namespace {

// Plays scripted matches through the real scene: tokens are placed, dice faces queued, a roll made
// and the clock stepped, then the match state, sounds and log lines are read back. Timing matters
// throughout, because a roll is followed by a growing highlight, then by a turn skip at 0.71 s or
// an automatic move at 0.8 s, and the checks sit just before and after those moments. Faces are
// used up in order across seats, so each queue must match the sequence of rolls. With two players
// the seats are 0 and 2.
constexpr int kLudoLast = 56;  // Winning_Position 57 - 1

TEST(DiceRoll, FifthAllHomeRollIsAForcedSix) {
    MatchSession m("isto5", 2, "local");
    // Seats 0 and 2 take turns; every roll leaves all tokens at home and passes the turn.
    m.Dice({1, 1, 2, 2, 3, 3, 4, 4, 5});
    // Seat 0 makes rolls 0, 2, 4 and 6 and draws 1, 2, 3 and 4 from the queue; seat 2 draws the
    // same faces in between. That leaves seat 0 with a count of four and only the 5 in the queue.
    for (int roll = 0; roll < 8; ++roll) {
        const int seat = roll % 2 == 0 ? 0 : 2;
        ASSERT_TRUE(m.WaitForRoll(seat)) << "roll " << roll;
        m.Roll();
    }
    ASSERT_TRUE(m.WaitForRoll(0));
    EXPECT_EQ(m.M()["eight"][0], 4);
    m.Roll();
    json s = m.M();
    EXPECT_EQ(s["dice"], 6) << "the fifth all-home roll is a six";
    EXPECT_EQ(s["eight"][0], 0);
    // The forced six drew nothing: the queued 5 is still waiting.
    EXPECT_EQ(m.Send({{"cmd", "dice"}, {"faces", json::array()}})["queued"], 1);
    // Long enough to pass the 0.8 s at which the automatic move starts.
    m.Step(1.0);
    EXPECT_EQ(m.Pos("BlueToken3"), 0) << "all four at home with a six: token 3 leaves by itself";
}

TEST(DiceRoll, NoThirdSixInARow) {
    MatchSession m("ludo", 2, "local");
    m.Dice({6, 6, 6, 3});
    m.Roll();  // six: token 3 leaves home by itself, the seat rolls again
    ASSERT_TRUE(m.WaitForRoll(0));
    m.Roll();  // second six: four tokens may move, the player chooses
    m.Step(0.75);
    EXPECT_EQ(m.TokenState("BlueToken3")["scale"], 0.4f);
    // The token left home on the first six and stands at 0, so the second six takes it to 6.
    m.Tap("BlueToken3");
    ASSERT_TRUE(m.WaitForRoll(0));
    EXPECT_EQ(m.Pos("BlueToken3"), 6);
    EXPECT_EQ(m.M()["sixes"], 2);
    m.Roll();  // a third six is thrown away and drawn again
    json s = m.M();
    EXPECT_EQ(s["dice"], 3);
    EXPECT_EQ(s["sixes"], 0);
    // An empty list adds nothing and just reports the queue length. The third roll used up both
    // the rejected 6 and the 3, so none of the four faces is left.
    EXPECT_EQ(m.Send({{"cmd", "dice"}, {"faces", json::array()}})["queued"], 0);
}

struct AutoCase {
    const char* what;
    // Tokens not named here stay at home. The case without any needs json::object(), since empty
    // braces would make a null value.
    json tokens;
    json records;
    int roll;
    const char* mover;  // nullptr: nothing moves by itself
    int landing;
};

TEST(AutomaticMovement, ForcedChoicesMoveWithoutATouch) {
    // In the third case BlueToken2 stands at 54, and 54 + 6 = 60 lies beyond the last position 56,
    // so it cannot move. The three others are at home and the lowest index leaves, whereas with
    // all four at home it is token 3.
    const AutoCase cases[] = {
        {"all home, six: token 3 leaves", json::object(), {0, 0, 0, 0}, 6, "BlueToken3", 0},
        {"one selectable token moves whatever the roll", {{"BlueToken0", 5}}, {0, 0, 0, 0}, 3, "BlueToken0", 8},
        {"only home tokens can move on a six: the lowest index leaves",
         {{"BlueToken2", kLudoLast - 2}}, {1, 0, 0, 0}, 6, "BlueToken0", 0},
        {"two tokens can move: the player chooses", {{"BlueToken0", 5}, {"BlueToken1", 9}}, {0, 0, 0, 0}, 3, nullptr, 0},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSession m("ludo", 2, "local");
        m.Place(c.tokens, {{"records", c.records}});
        m.Dice({c.roll});
        m.Roll();
        m.Step(0.78);
        EXPECT_EQ(m.M()["moving"], false) << "nothing moves before 0.8 s";
        m.Step(0.02);
        if (c.mover) {
            EXPECT_EQ(m.M()["moving"], true);
            ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["moving"] == false; }, 5));
            EXPECT_EQ(m.Pos(c.mover), c.landing);
        } else {
            // Well past the automatic move's time, so a late move would show up as well.
            m.Step(2.0);
            json s = m.M();
            EXPECT_EQ(s["moving"], false);
            EXPECT_EQ(s["canRoll"], false) << "waiting for the player's touch";
            EXPECT_EQ(m.Pos("BlueToken0"), 5);
            EXPECT_EQ(m.Pos("BlueToken1"), 9);
        }
    }
}

TEST(TurnSkip, PassesAt071SecondsInTurnOrder) {
    struct Case {
        int players;
        std::vector<int> order;
    } cases[] = {{2, {0, 2, 0, 2}}, {3, {0, 1, 2, 0}}, {4, {0, 1, 2, 3, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        MatchSession m("isto5", c.players, "local");
        // Parentheses matter: this is a vector of that many twos, not a list of two numbers. A two
        // cannot bring a token out of home, so every roll passes the turn.
        m.Dice(std::vector<int>(c.order.size(), 2));
        std::vector<int> seen{m.M()["turn"].get<int>()};
        for (size_t i = 1; i < c.order.size(); ++i) {
            m.Roll();
            // Only the first hand-over is timed, at 0.70 s and 0.72 s after the roll; the later
            // ones are checked for their order.
            if (i == 1) {
                m.Step(0.70);
                EXPECT_EQ(m.M()["turn"], 0) << "the skip waits for 0.71 s";
                m.Step(0.02);
                EXPECT_EQ(m.M()["turn"], c.order[1]);
                EXPECT_EQ(m.Find("txt_TurnNo")["text"], "Player" + std::to_string(c.order[1] + 1))
                    << "the label names the seat the skip handed over to";
            }
            ASSERT_TRUE(m.WaitForRoll(c.order[i]));
            seen.push_back(m.M()["turn"].get<int>());
        }
        EXPECT_EQ(seen, c.order);
    }
}

TEST(TokenWalk, FourStepsOneCellEveryThirdOfASecond) {
    MatchSession m("ludo", 2, "local");
    m.Place({{"BlueToken0", 10}});
    m.Dice({4});
    m.Roll();
    m.Step(0.8);  // the automatic move starts the first step
    // The position changes when a step starts, not when it lands: it reads 11 at 0.8 s, then 12,
    // 13 and 14 at intervals of 0.3 s.
    for (int k = 0; k < 4; ++k) {
        json t = m.TokenState("BlueToken0");
        EXPECT_EQ(t["pos"], 11 + k) << "step " << k;
        EXPECT_EQ(t["cell"], nullptr) << "a walking token stands on no cell";
        m.Step(0.3);
    }
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["turn"] == 2; }, 1));
    json t = m.TokenState("BlueToken0");
    EXPECT_EQ(t["pos"], 14);
    EXPECT_EQ(t["cell"], CellIdAt(tw::match::BoardKind::Ludo, 0, 14));
    EXPECT_EQ(m.CountSound("Tween_Sound"), 4);
    EXPECT_EQ(m.CountSound("Dice_Sound"), 1);
    // Logged once for the whole walk, while the step sound above plays for each of the four cells.
    EXPECT_EQ(m.CountLog("OnMoveComplete"), 1);
    EXPECT_EQ(m.Find("txt_TurnNo")["text"], "Player3");
}

TEST(TokenWalk, LeavingHomeTakesTheFirstCellAndRollsAgain) {
    MatchSession m("isto7", 2, "local");
    m.Dice({6});
    m.Roll();
    // A six keeps the turn, so the wait is for seat 0 again and not for seat 2.
    ASSERT_TRUE(m.WaitForRoll(0, 3));
    json t = m.TokenState("BlueToken3");
    EXPECT_EQ(t["pos"], 0);
    EXPECT_EQ(t["cell"], CellIdAt(tw::match::BoardKind::Isto7, 0, 0));
    EXPECT_EQ(m.CountSound("Tween_Sound"), 1);
    EXPECT_EQ(m.M()["homeCounts"][0], 4) << "counted at the roll, before the token left";
}

TEST(TouchRules, OnlyAHighlightedTokenOfTheRollingSeatMoves) {
    MatchSession m("ludo", 2, "local");
    // Both blue tokens can use a three, so no automatic move starts and any movement must come
    // from a touch.
    m.Place({{"BlueToken0", 5}, {"BlueToken1", 9}, {"GreenToken0", 3}});
    m.Tap("BlueToken0");
    EXPECT_EQ(m.Pos("BlueToken0"), 5) << "before the roll";
    m.Dice({3});
    m.Roll();
    m.Step(0.55);  // the highlight is still growing
    m.Tap("BlueToken0");
    EXPECT_EQ(m.M()["moving"], false) << "touched before reaching 0.4";
    // Now 0.75 s after the roll the highlight is full, so the green token is refused for its seat
    // and not for the timing.
    m.Step(0.2);
    m.Tap("GreenToken0");
    EXPECT_EQ(m.M()["moving"], false) << "a token of another seat";
    EXPECT_EQ(m.CountLogContaining("b_IsTokenMoving"), 0);
    json hit = m.Tap("BlueToken0");
    EXPECT_EQ(hit["hit"], "BlueToken0");
    EXPECT_EQ(m.M()["moving"], true);
    // The log shows the value from before the move began, hence False although the state already
    // reports a moving token.
    EXPECT_EQ(m.CountLog("b_IsTokenMoving  :  False"), 1);
    EXPECT_EQ(m.CountLog("b_CanRollDice  :  False"), 1);
    EXPECT_EQ(m.CountLog("i_TurnNo  :  0"), 1);
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["turn"] == 2; }, 3));
    EXPECT_EQ(m.Pos("BlueToken0"), 8);
    EXPECT_EQ(m.Pos("BlueToken1"), 9);
}

TEST(EveryFrame, SeatToMoveDrawsOnTopAndTheDiceFollowsTheTurn) {
    MatchSession m("ludo", 4, "local");
    const json start = m.M();
    for (auto& t : start["tokens"]) EXPECT_EQ(t["order"], t["seat"] == 0 ? 4 : 3) << t["name"];
    EXPECT_EQ(m.Find("blue_Blink")["active"], true);
    const json before = m.Find("G_Dice_Parent")["position"];
    EXPECT_NEAR(before[0].get<double>(), -0.75, 1e-4);
    EXPECT_NEAR(before[1].get<double>(), -3.3, 1e-4);
    m.Dice({2});
    m.Roll();
    ASSERT_TRUE(m.WaitForRoll(1));
    // The dice holder needs a moment to reach the next seat's place; it ends mirrored in x, from
    // -0.75 to 0.75, at the same height.
    m.Step(0.15);
    const json after = m.Find("G_Dice_Parent")["position"];
    EXPECT_NEAR(after[0].get<double>(), 0.75, 1e-4);
    EXPECT_NEAR(after[1].get<double>(), -3.3, 1e-4);
    EXPECT_EQ(m.Find("blue_Blink")["active"], false);
    EXPECT_EQ(m.Find("red_Blink")["active"], true);
    const json later = m.M();
    for (auto& t : later["tokens"]) EXPECT_EQ(t["order"], t["seat"] == 1 ? 4 : 3) << t["name"];
}

}  // namespace
}  // namespace match_test
