// Skip passes the player's turn through the same hand-over as any other pass: the
// dice and the turn marker move on, a computer seat rolls 2 s later, the tokens stay
// at their resting size; only the seat to move skips, only before it has rolled, and
// the global modes ask first.
#include "MatchSession.h"
#include "scenes/IstoLayout.h"

namespace match_test {
namespace {

// The dice holder stands at `seat`'s place beside the board as the scene lays it out
// (the global modes leave room for the seat cards).
void ExpectDiceAt(MatchSession& m, tw::match::BoardKind board, int seat) {
    const auto spot = isto_layout::ForMatch(tw::match::GetBoard(board)).dice[size_t(seat)];
    const json p = m.Find("G_Dice_Parent")["position"];
    EXPECT_NEAR(p[0].get<double>(), spot.x, 1e-4) << "seat " << seat;
    EXPECT_NEAR(p[1].get<double>(), spot.y, 1e-4) << "seat " << seat;
}

void ExpectRestingTokens(MatchSession& m) {
    const json state = m.M();  // held: a range over a temporary's member would dangle
    for (const auto& t : state["tokens"]) EXPECT_NEAR(t["scale"].get<double>(), 0.3, 1e-5) << t["name"];
}

// After seat 0's skip the computer seat plays its turn and the turn comes back.
void ExpectComputerPlaysOn(MatchSession& m, tw::match::BoardKind board, double skippedAt) {
    EXPECT_EQ(m.M()["turn"], 2);
    m.Step(std::max(0.0, skippedAt + 0.15 - m.Now()));
    ExpectDiceAt(m, board, 2);
    EXPECT_EQ(m.Find("green_Blink")["active"], true);
    EXPECT_EQ(m.Find("blue_Blink")["active"], false);
    const int rolls = m.CountSound("Dice_Sound");
    m.Step(skippedAt + 1.95 - m.Now());
    EXPECT_EQ(m.CountSound("Dice_Sound"), rolls);
    m.Step(0.1);
    EXPECT_EQ(m.CountSound("Dice_Sound"), rolls + 1) << "the computer rolls 2 s after the hand-over";
    m.Tap("SkipBtn");
    EXPECT_EQ(m.M()["turn"], 2) << "the computer's turn is not the player's to skip";
    ASSERT_TRUE(m.WaitForRoll(0, 10)) << "the turn comes back to the player";
    m.Step(0.15);
    ExpectDiceAt(m, board, 0);
    ExpectRestingTokens(m);
}

TEST(Skip, AgainstTheComputerHandsTheTurnOver) {
    MatchSession m("ludo", 2, "computer");
    m.Tap("SkipBtn");
    const double skippedAt = m.Now();
    EXPECT_EQ(m.Find("Skip_Panel")["scale"][0], 0.0) << "no question outside the global modes";
    m.Step(0.25);
    ExpectRestingTokens(m);
    ExpectComputerPlaysOn(m, tw::match::BoardKind::Ludo, skippedAt);
}

TEST(Skip, GlobalOneOnOneAsksFirst) {
    MatchSession m("isto7", 2, "oneonone");
    m.Step(4.5);  // the match-search screen closes after 4 s
    m.Tap("SkipBtn");
    m.Step(0.35);
    EXPECT_EQ(m.Find("Skip_Panel")["scale"][0], 1.0);
    EXPECT_EQ(m.Find("Skip_Panel/Card/Title")["text"], "Skip your turn?");
    EXPECT_EQ(m.M()["turn"], 0) << "nothing passes before the answer";
    m.Tap("OnClickSkip_No");
    m.Step(0.35);
    EXPECT_EQ(m.Find("Skip_Panel")["scale"][0], 0.0);
    EXPECT_EQ(m.M()["turn"], 0);
    m.Tap("SkipBtn");
    m.Step(0.35);
    m.Tap("OnClickSkip_Yes");
    const double skippedAt = m.Now();
    m.Step(0.35);
    EXPECT_EQ(m.Find("Skip_Panel")["scale"][0], 0.0);
    ExpectRestingTokens(m);
    ExpectComputerPlaysOn(m, tw::match::BoardKind::Isto7, skippedAt);
}

TEST(Skip, PassAndPlayGoesRoundTheSeatsButNotAfterARoll) {
    MatchSession m("isto5", 3, "local");
    for (int next : {1, 2, 0}) {
        m.Tap("SkipBtn");
        EXPECT_EQ(m.M()["turn"], next);
        m.Step(0.3);
        ExpectRestingTokens(m);
    }
    m.Step(0.15);
    ExpectDiceAt(m, tw::match::BoardKind::Isto5, 0);
    m.Dice({3});
    m.Roll();
    m.Step(0.1);
    m.Tap("SkipBtn");
    EXPECT_EQ(m.M()["turn"], 0) << "a seat that has rolled cannot skip";
    EXPECT_EQ(m.M()["canRoll"], false);
    ASSERT_TRUE(m.WaitForRoll(1, 3)) << "the roll that moves nothing still passes the turn";
}

}  // namespace
}  // namespace match_test
