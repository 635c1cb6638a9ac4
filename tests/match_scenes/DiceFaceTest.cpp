// The dice rests on a blank face at the start of every turn and shows the roll after.
#include "MatchSession.h"

#include "match/BoardArt.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"

namespace match_test {
namespace {

// Compares the picture on the dice sprite with the drawn faces while scripted rolls are played.
// Face 0 is the blank one: it must be back whenever the turn moves to another seat, but not when
// the same seat rolls again.
tw::Picture Resting(MatchSession& m) { return m.engine().Find("Demo_Dice")->Get<tw::Sprite>()->picture; }

TEST(DiceFace, BlankAtEachTurnStartAndTheRollAfter) {
    MatchSession m("isto5", 2, "local");
    EXPECT_EQ(Resting(m), boardart::DiceFace(0)) << "before the first roll of the match";
    // Neither a 3 nor a 4 brings a token out, so the first roll passes the turn to seat 2.
    m.Dice({3, 4});
    m.Roll();
    m.Step(0.45);
    EXPECT_EQ(Resting(m), boardart::DiceFace(3));
    ASSERT_TRUE(m.WaitForRoll(2, 3));
    EXPECT_EQ(Resting(m), boardart::DiceFace(0)) << "the next seat starts on a blank face";
    m.Roll();
    m.Step(0.45);
    EXPECT_EQ(Resting(m), boardart::DiceFace(4));
}

TEST(DiceFace, ASixKeepsItsFaceForTheRollAgain) {
    MatchSession m("isto5", 2, "local");
    m.Dice({6});
    m.Roll();
    // The token can already count as on index 0 while it is still moving, so the wait also asks
    // for the move to be over and the dice to be free.
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.Pos("BlueToken3") == 0 && s.M()["canRoll"] == true &&
                                                          s.M()["moving"] == false; }, 3));
    EXPECT_EQ(m.M()["turn"], 0);
    EXPECT_EQ(Resting(m), boardart::DiceFace(6)) << "the same turn goes on";
}

}  // namespace
}  // namespace match_test
