// Computer seats in the real match scene: the turn's delays, the strategy chain's
// debug lines, finished seats, a match that ends while a roll is pending, and the
// switch that lets the chain play seat 0 too.
#include "MatchSession.h"
#include "opponents/ComputerAI.h"

namespace match_test {
namespace {

// Drives matches with computer seats through scripted dice and exact time steps, then reads the
// state, the dice sounds and the debug log to see when and whether a seat rolled. A 2 hands the
// turn on while a seat has all its tokens at home, and a 6 brings a token out, so the scripted
// faces decide who plays next. The session clock is stepped by hand, which lets a check sit just
// before and just after each delay.
TEST(ComputerTurn, RollsAtTwoSecondsAndDecidesAtTwoPointEight) {
    MatchSession m("isto5", 2, "computer");
    m.Dice({2, 6});
    m.Roll();  // seat 0 cannot move: the turn passes at 0.71 s (the frame at 43/60 s)
    // Works out the start of seat 2's turn in advance, so that the later steps can aim at 1.98 s
    // and 2.02 s for the roll, and 2.78 s and 2.82 s for the decision.
    const double turnStart = m.Now() + 43.0 / 60.0;
    m.Step(1.5);
    m.Roll();
    EXPECT_EQ(m.CountSound("Dice_Sound"), 1) << "no touch roll during a computer seat's turn";
    m.Step(turnStart + 1.98 - m.Now());
    EXPECT_EQ(m.CountSound("Dice_Sound"), 1);
    m.Step(0.04);
    EXPECT_EQ(m.CountSound("Dice_Sound"), 2) << "the computer rolls 2 s after its turn starts";
    EXPECT_EQ(m.M()["dice"], 6);
    EXPECT_EQ(m.M()["canRoll"], true) << "a computer roll leaves the dice flag set";
    m.Step(turnStart + 2.78 - m.Now());
    EXPECT_EQ(m.M()["moving"], false);
    m.Step(0.04);
    EXPECT_EQ(m.M()["moving"], true) << "the decision comes 0.8 s after the roll";
    EXPECT_EQ(m.Pos("GreenToken0"), 0) << "a six and all at home: the first home token leaves";
    const auto logs = m.Logs();
    // A single turn start of seat 2 writes the first two lines, 3 and then 2.
    const std::vector<std::string> expected = {"turn of player 3", "turn of player 2", "cmputer",
                                               "GameController Dicevalue  :  6", "KillToken1", "KillToken2"};
    auto at = logs.begin();
    for (const auto& line : expected) {
        // Each search starts where the last line was found, so other lines may lie between but the
        // order must hold.
        at = std::find(at, logs.end(), line);
        EXPECT_NE(at, logs.end()) << "missing, or out of order: " << line;
    }
    // The six earns a repeated turn: a new turn start and a roll 2 s after the move.
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["moving"] == false; }, 1));
    const double moved = m.Now();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.CountSound("Dice_Sound") == 3; }, 3));
    EXPECT_NEAR(m.Now() - moved, 2.0, 0.06);
    EXPECT_EQ(m.M()["turn"], 2);
}

TEST(ComputerTurn, FinishedSeatIsPassedWithoutARoll) {
    MatchSession m("isto5", 4, "computer");
    json tokens = {{"RedToken0", 24}, {"RedToken1", 24}, {"RedToken2", 24}, {"RedToken3", 23}};
    m.Place(tokens, {{"records", {0, 2, 0, 0}}});
    // In order: seat 0 passes on a 2, seat 1 finishes with 23 + 1 = 24, seats 2 and 3 pass, and
    // the last 2 is for seat 0's second turn.
    m.Dice({2, 1, 2, 2, 2});
    m.Roll();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["wins"][1] == true; }, 6));
    ASSERT_TRUE(m.WaitForRoll(0, 12));
    const int rollsBefore = m.CountSound("Dice_Sound");
    // Clears the first round's entries, so the counts below cover only seat 0's roll and the
    // hand-over after it; the earlier roll count has to be read before this.
    m.ForgetLogAndSounds();
    m.Roll();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["turn"] == 2; }, 2));
    // Seat 1's turn start would write "turn of player 2" then "turn of player 1".
    EXPECT_EQ(m.CountLog("turn of player 1"), 0) << "seat 1 gets no turn start";
    const auto logs = m.Logs();
    const auto first = std::find_if(logs.begin(), logs.end(), [](const std::string& l) { return l.rfind("turn of player", 0) == 0; });
    ASSERT_NE(first, logs.end());
    EXPECT_EQ(*first, "turn of player 3") << "straight on to seat 2";
    EXPECT_EQ(m.CountSound("Dice_Sound"), 1) << "only seat 0's roll";
    EXPECT_GE(rollsBefore, 4);
}

TEST(ComputerTurn, RollStillComesAfterTheMatchHasEnded) {
    MatchSession m("isto5", 2, "computer");
    json tokens = {{"BlueToken0", 24}, {"BlueToken1", 24}, {"BlueToken2", 24}, {"BlueToken3", 23}};
    m.Place(tokens, {{"records", {2, 0, 0, 0}}});
    // The 1 takes Blue's last token from 23 to 24 and ends the two-player match; the 6 is for the
    // computer roll that is already pending.
    m.Dice({1, 6});
    m.Roll();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["gameOver"] == true; }, 3));
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.CountSound("Dice_Sound") == 2; }, 3))
        << "the pending computer roll still happens";
    m.Step(5);
    json s = m.M();
    EXPECT_EQ(s["dice"], 6);
    EXPECT_EQ(s["moving"], false);
    EXPECT_EQ(s["turn"], 2) << "no move and no turn pass after the end";
    // With all tokens at home a 6 would bring one out in a running match, so -1 everywhere shows
    // that no decision followed the roll.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.Pos("GreenToken" + std::to_string(i)), -1);
}

TEST(ComputerTurn, AllSeatsSwitchLetsTheChainPlaySeatZero) {
    // The switch is static and outlives the session, so it is set before the match is built and
    // put back at the end, after the inner block has destroyed the session; otherwise later tests
    // would inherit it.
    ComputerAI::allSeatsComputer = true;
    {
        MatchSession m("ludo", 4, "computer");
        m.Step(1.9);
        EXPECT_EQ(m.CountSound("Dice_Sound"), 0);
        m.Step(0.2);
        EXPECT_EQ(m.CountSound("Dice_Sound"), 1) << "seat 0's first roll comes 2 s after the match starts";
        m.Step(120);
        int moved = 0;
        const json s = m.M();
        for (const auto& t : s["tokens"]) moved += t["pos"] != -1;
        EXPECT_GT(moved, 0);
        EXPECT_GT(m.CountSound("Dice_Sound"), 25);
    }
    ComputerAI::allSeatsComputer = false;
}

TEST(ComputerTurn, LocalModeNeverStartsAComputerTurn) {
    MatchSession m("isto7", 4, "local");
    m.Dice({2, 2, 2});
    for (int seat : {0, 1, 2}) {
        ASSERT_TRUE(m.WaitForRoll(seat, 3));
        m.Roll();
    }
    // Longer than the 2 s a computer seat waits before its roll, so a computer turn would have
    // shown itself by now.
    m.Step(3);
    EXPECT_EQ(m.CountLogContaining("turn of player"), 0);
    EXPECT_EQ(m.CountLog("KillToken1"), 0);
    EXPECT_EQ(m.M()["turn"], 3) << "seat 3 waits for a touch";
}

}  // namespace
}  // namespace match_test
