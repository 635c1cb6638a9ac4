/*
 * Sets up small match positions and checks the rules for seats, dice, token selection, passing and
 * touch on them. Many tests walk a table of cases, building a fresh MatchState for each, calling a
 * few rule functions and comparing the result. The rules meet in that state: a roll sets
 * i_DiceValue, SelectionPass then marks the tokens of the seat to move, and AutomaticMovementPick
 * and Turn_Skip are called after it. Dice faces come from a queue, so the outcome of a roll is
 * known in advance. Token positions count path steps from 0, and -1 means at home.
 */
#include <gtest/gtest.h>

#include <vector>

#include "match/MatchFixtures.h"

using namespace tw::match;
using namespace tw::match::fixtures;

TEST(Seats, PlayerCountDecidesSeatsTurnOrderAndAutomaticMoves) {
    struct Case {
        int players;
        std::array<bool, 4> inPlay;
        std::vector<int> order;  // turns from seat 0
        std::array<bool, 4> automatic;
    };
    // Each order is long enough to wrap round past the last seat. A count of 5 shares seats and
    // turn order with 2, but its automatic moves cover seats 0 to 2 as with 3.
    const Case cases[] = {
        {2, {true, false, true, false}, {0, 2, 0, 2}, {true, false, true, false}},
        {3, {true, true, true, false}, {0, 1, 2, 0, 1}, {true, true, true, false}},
        {4, {true, true, true, true}, {0, 1, 2, 3, 0}, {true, true, true, true}},
        {5, {true, false, true, false}, {0, 2, 0}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeatsInPlay(c.players), c.inPlay) << c.players;
        int seat = c.order[0];
        for (size_t k = 1; k < c.order.size(); ++k) {
            seat = NextSeat(c.players, seat);
            EXPECT_EQ(seat, c.order[k]) << c.players << " players, turn " << k;
        }
        for (int s = 0; s < 4; ++s) EXPECT_EQ(AutomaticMovementTakesPart(c.players, s), c.automatic[size_t(s)]);
    }
}

TEST(Seats, MatchStartsWithEveryTokenAtItsHomeSpotAndSeatZeroToRoll) {
    for (BoardKind kind : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo}) {
        MatchState s;
        // With three players seat 3 is out of play, yet its tokens must be set up like the others.
        InitMatch(s, GetBoard(kind), 3);
        EXPECT_EQ(s.Winning_Position, GetBoard(kind).Winning_Position);
        EXPECT_EQ(s.i_TurnNo, 0);
        EXPECT_TRUE(s.b_CanRollDice);
        EXPECT_FALSE(s.b_IsTokenMoving || s.b_GameOver);
        for (int seat = 0; seat < 4; ++seat)
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(s.Token(seat, i).TokenPositionValue, -1);
                EXPECT_EQ(s.Token(seat, i).Token_Home_Position, i + 1);
            }
    }
    const Vec2 spot1 = HomeSpotWorld(kLudoBoard, 0, 1), spot4 = HomeSpotWorld(kLudoBoard, 0, 4);
    EXPECT_FLOAT_EQ(spot1.x - kLudoBoard.tokenHolder[0].x, 0.4f);
    EXPECT_FLOAT_EQ(spot1.y - kLudoBoard.tokenHolder[0].y, 0.6f);
    EXPECT_FLOAT_EQ(spot4.x - kLudoBoard.tokenHolder[0].x, -0.4f);
    EXPECT_FLOAT_EQ(spot4.y - kLudoBoard.tokenHolder[0].y, -0.2f);
}

TEST(Rolling, HumanRollGate) {
    struct Case {
        const char* name;
        int turn;
        bool canRoll, moving;
        ModeFlags mode;
        bool expected;
    };
    // A roll needs free dice, no walking token and a mode. Going by the case names, the first flag
    // is play against the computer, where seat 2's turn is refused, and the second is local play,
    // where any seat may roll.
    const Case cases[] = {
        {"seat 0 against the computer", 0, true, false, {true, false, false, false}, true},
        {"computer seat's turn", 2, true, false, {true, false, false, false}, false},
        {"local mode, any seat", 3, true, false, {false, true, false, false}, true},
        {"already rolled", 0, false, false, {true, false, false, false}, false},
        {"token walking", 0, true, true, {false, true, false, false}, false},
        {"no mode flag", 0, true, false, {}, false},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, 4, c.turn, 3);
        s.b_CanRollDice = c.canRoll;
        s.b_IsTokenMoving = c.moving;
        EXPECT_EQ(CanHumanRoll(s, c.mode), c.expected) << c.name;
    }
}

namespace {

// Returns the faces RollDice reports, which differ from the queued ones when a six is forced or
// drawn again.
std::vector<int> RollMany(MatchState& s, QueuedDiceSource& dice, int n) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) shown.push_back(RollDice(s, dice));
    return shown;
}

}  // namespace

TEST(Rolling, ForcedSixAndNoThirdSixInARow) {
    struct Case {
        const char* name;
        int eight;      // all-home counter before
        int identical;  // sixes in a row before
        std::vector<int> faces;
        std::vector<int> shown;
        int eightAfter, identicalAfter;
    };
    // With all tokens at home each roll counts up, a six included; once the count is 4 the next
    // roll is a 6 that takes no face, and the count returns to 0. After two sixes in a row a third
    // is thrown away and faces are drawn until another number comes, so 6, 6, 6, 6, 3 shows 6, 6,
    // 3. Discarded sixes are not counted: that case ends at 3 for three rolls.
    const Case cases[] = {
        {"fifth all-home roll is a six", 0, 0, {1, 2, 3, 4}, {1, 2, 3, 4, 6}, 0, 1},
        {"a natural six does not reset the count", 0, 0, {1, 6, 2, 3}, {1, 6, 2, 3, 6}, 0, 1},
        {"the count restarts after a forced six", 4, 0, {3, 1, 2, 3}, {6, 3, 1, 2, 3, 6}, 0, 1},
        {"a third six is drawn again", 0, 0, {6, 6, 6, 6, 3}, {6, 6, 3}, 3, 0},
        {"a forced third six is drawn again too", 4, 2, {4}, {4}, 0, 0},
        {"sixes carried in from an earlier turn", 0, 2, {6, 1}, {1}, 1, 0},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, 4, 0, 0);
        s.Eight_Increament_Value[0] = int8_t(c.eight);
        s.i_IdenticalDiceValueCount = c.identical;
        QueuedDiceSource dice;
        for (int f : c.faces) dice.QueueFace(f);
        EXPECT_EQ(RollMany(s, dice, int(c.shown.size())), c.shown) << c.name;
        EXPECT_EQ(dice.Pending(), 0) << c.name;
        EXPECT_EQ(s.Eight_Increament_Value[0], c.eightAfter) << c.name;
        EXPECT_EQ(s.i_IdenticalDiceValueCount, c.identicalAfter) << c.name;
        EXPECT_EQ(s.i_DiceValue, c.shown.back());
        EXPECT_EQ(s.i_LastDiceValue, c.shown.back());
    }
}

TEST(Rolling, AllHomeCountSurvivesLeavingHomeAndBeingCaptured) {
    MatchState s = Make(BoardKind::Isto7, 2, 0, 0);
    QueuedDiceSource dice;
    // The first two rolls bring the count to 2, the third leaves it there because a token is out,
    // and the next two make 4. The last roll is therefore a forced 6, and the faces 5 and 1 stay
    // in the queue.
    for (int f : {1, 2, 3, 3, 4, 5, 1}) dice.QueueFace(f);
    RollMany(s, dice, 2);  // all home: counted
    s.Token(0, 0).TokenPositionValue = 5;
    RollDice(s, dice);  // a token out: not counted
    EXPECT_EQ(s.Eight_Increament_Value[0], 2);
    s.Token(0, 0).TokenPositionValue = -1;  // captured back home
    EXPECT_EQ(RollMany(s, dice, 3), (std::vector<int>{3, 4, 6}));
    // Other seats keep their own count.
    EXPECT_EQ(s.Eight_Increament_Value[2], 0);
}

TEST(Rolling, ThirdSixRuleCarriesOverToTheNextSeat) {
    MatchState s = Make(BoardKind::Ludo, 2, 0, 0);
    QueuedDiceSource dice;
    for (int f : {6, 6, 6, 2}) dice.QueueFace(f);
    RollMany(s, dice, 2);
    s.i_TurnNo = 2;  // the turn passed without a roll that was not a six
    // The run of sixes belongs to the match and not to a seat: after seat 0's two sixes, seat 2's
    // first 6 is a third one, so it is drawn again and 2 comes out.
    EXPECT_EQ(RollDice(s, dice), 2);
}

TEST(Selection, TestsInOrderBlockTheRightTokens) {
    using B = SelectBlock;
    // A move fits while position + dice is at most 56: 52 + 4 lands exactly, 53 + 4 = 57
    // overshoots, and a finished token at 56 overshoots with any face. Overshoot comes before the
    // finishing lock, so 52 + 5 reports Overshoot even at record 0.
    struct Case {
        const char* name;
        int dice;
        std::array<int, 4> seat0;
        // The seat's Player_Record: at 0 an exact finish is locked, at 1 it is allowed but the
        // last token at home stays locked, and 2 lifts that home lock.
        int record;
        std::array<B, 4> expected;
    };
    // Ludo: W = 57, the final cell is index 56.
    const Case cases[] = {
        {"home needs a six", 3, {H, 10, H, H}, 0, {B::NeedsSix, B::None, B::NeedsSix, B::NeedsSix}},
        {"overshoot and finished", 4, {53, 56, 52, 10}, 1, {B::Overshoot, B::Overshoot, B::None, B::None}},
        {"exact finish locked at record 0", 4, {52, 10, H, H}, 0, {B::FinishingLock, B::None, B::NeedsSix, B::NeedsSix}},
        {"six from W-7 is still locked", 6, {50, H, H, H}, 0, {B::FinishingLock, B::None, B::None, B::None}},
        {"last home token locked at record 0", 6, {H, 10, 20, 30}, 0, {B::HomeLock, B::None, B::None, B::None}},
        {"last home token locked at record 1", 6, {H, 10, 20, 30}, 1, {B::HomeLock, B::None, B::None, B::None}},
        {"record 2 lifts the home lock", 6, {H, 10, 20, 30}, 2, {B::None, B::None, B::None, B::None}},
        {"two at home both come out", 6, {H, H, 10, 20}, 0, {B::None, B::None, B::None, B::None}},
        {"overshoot beats the finishing lock", 5, {52, H, H, H}, 0, {B::Overshoot, B::NeedsSix, B::NeedsSix, B::NeedsSix}},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, 4, 0, c.dice, {{c.seat0, {H, 3, H, H}, {H, H, H, H}, {4, 5, 6, 7}}});
        s.Player_Record[0] = int8_t(c.record);
        const SelectionResult r = SelectionPass(s);
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.block[size_t(i)], c.expected[size_t(i)]) << c.name << " token " << i;
            EXPECT_EQ(s.Token(0, i).b_Selectable, c.expected[size_t(i)] == B::None) << c.name;
            count += c.expected[size_t(i)] == B::None;
        }
        EXPECT_EQ(r.selectableCount, count) << c.name;
        // The home counts must be right for the waiting seats too, not just for the one to move.
        EXPECT_EQ(s.i_Home_Count[1], 3);
        EXPECT_EQ(s.i_Home_Count[2], 4);
        EXPECT_EQ(s.i_Home_Count[3], 0);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(s.Token(1, i).b_Selectable) << "only the seat to move is marked";
    }
}

TEST(Selection, LastSixCellsLiftTheFinishingLockFromTheNextRoll) {
    struct Case {
        int position;
        int record, turn, players;
        int recordAfter;
    };
    // With a path of 57 the last six cells are steps 51 to 56, so 50 leaves the record at 0 and 51
    // raises it to 1. A record of 1 or 2 stays as it is, and a seat out of play gets nothing.
    const Case cases[] = {
        {50, 0, 0, 4, 0},  // W - 7: not yet in the last six cells
        {51, 0, 0, 4, 1},
        {51, 1, 0, 4, 1},
        {51, 2, 0, 4, 2},
        {51, 0, 1, 2, 0},  // seat 1 is not in play with two players
        {51, 0, 3, 4, 1},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, c.players, c.turn, 4);
        s.Token(c.turn, 2).TokenPositionValue = int8_t(c.position);
        s.Player_Record[size_t(c.turn)] = int8_t(c.record);
        CheckWinLockForToken(s);
        EXPECT_EQ(s.Player_Record[size_t(c.turn)], c.recordAfter) << c.position << " seat " << c.turn;
    }

    MatchState s = Make(BoardKind::Ludo, 4, 0, 4, Only(0, {52, H, H, H}));
    // The order matters: the first pass still sees record 0 and locks 52 + 4 = 56, then
    // CheckWinLockForToken raises the record, and the second pass lets the token finish. Running
    // the check before the pass would lift the lock one roll early.
    EXPECT_EQ(SelectionPass(s).block[0], SelectBlock::FinishingLock);
    EXPECT_TRUE(CheckWinLockForToken(s));
    EXPECT_EQ(SelectionPass(s).block[0], SelectBlock::None);
}

TEST(Selection, AutomaticMovePicksOnlyForcedChoices) {
    struct Case {
        const char* name;
        int players, turn, dice;
        std::array<int, 4> tokens;
        int record;
        int expected;
    };
    // With 54 + 6 and 53 + 6 both past 56, just the two home tokens can move and the lower one, 1,
    // is taken; with all four at home it is token 3 instead. A result of -1 means no automatic
    // move: nothing can move, the player has to choose, or the seat takes no part.
    const Case cases[] = {
        {"all at home with a six: token 3", 4, 0, 6, {H, H, H, H}, 0, 3},
        {"exactly one selectable", 4, 0, 4, {H, 10, H, H}, 0, 1},
        {"only home tokens movable: lowest", 4, 0, 6, {54, H, 53, H}, 0, 1},
        {"two board tokens: the player chooses", 4, 0, 3, {10, 20, H, H}, 0, -1},
        {"home and board tokens on a six: the player chooses", 4, 0, 6, {H, H, H, 10}, 0, -1},
        {"nothing selectable", 4, 0, 5, {H, H, H, H}, 0, -1},
        {"computer seat 2 in a two-seat match takes part", 2, 2, 4, {H, 10, H, H}, 0, 1},
        {"seat 1 does not take part with two players", 2, 1, 4, {H, 10, H, H}, 0, -1},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, c.players, c.turn, c.dice, Only(c.turn, c.tokens));
        s.Player_Record[size_t(c.turn)] = int8_t(c.record);
        SelectionPass(s);
        EXPECT_EQ(AutomaticMovementPick(s), c.expected) << c.name;
    }
}

TEST(Turns, TurnSkipPassesOnlyWhenNothingIsSelectable) {
    struct Case {
        int players, turn, dice;
        std::array<int, 4> tokens;
        bool passes;
        int nextTurn;
    };
    // 55 + 2 = 57 overshoots and the home tokens need a six, so seat 1 has no move and the turn
    // passes to 2; 40 + 2 fits, so the turn stays.
    const Case cases[] = {
        {4, 3, 5, {H, H, H, H}, true, 0},
        {4, 1, 2, {H, 55, H, H}, true, 2},
        {2, 0, 1, {H, H, H, H}, true, 2},
        {3, 2, 4, {H, H, H, H}, true, 0},
        {4, 1, 2, {H, 40, H, H}, false, 1},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, c.players, c.turn, c.dice, Only(c.turn, c.tokens));
        SelectionPass(s);
        EXPECT_EQ(Turn_Skip(s), c.passes);
        EXPECT_EQ(s.i_TurnNo, c.nextTurn);
        EXPECT_EQ(s.b_CanRollDice, c.passes) << "a skip frees the dice; otherwise the seat is still choosing";
    }
}

TEST(Turns, SkipWinnerPassesOverFinishedSeats) {
    MatchState s = Make(BoardKind::Isto5, 4, 1, 3);
    s.b_PlayerWin[1] = s.b_PlayerWin[2] = true;
    s.Token(3, 0).b_Selectable = true;
    SkipWinnerResult r = SkipWinner(s);
    EXPECT_EQ(s.i_TurnNo, 3);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_TRUE(r.handOver);
    EXPECT_FALSE(s.Token(3, 0).b_Selectable) << "skipping a seat unselects every token";

    // On a seat that is still playing the call skips nobody and leaves the turn alone, so it can
    // be repeated.
    r = SkipWinner(s);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(s.i_TurnNo, 3);

    // With no unfinished seat to stop at, the search still has to end.
    s.b_PlayerWin = {true, true, true, true};
    r = SkipWinner(s);
    EXPECT_FALSE(r.handOver) << "with every seat finished there is nobody to hand to";
}

TEST(Touch, TestsInOrder) {
    using T = TouchBlock;
    struct Case {
        const char* name;
        int seat, token;
        bool highlighted, canRoll, moving;
        int record;
        T expected;
    };
    // Seat 0 to move with a six; token 0 is its only token at home.
    const Case cases[] = {
        {"highlighted own token", 0, 1, true, false, false, 0, T::None},
        {"not at full scale yet", 0, 1, false, false, false, 0, T::NotHighlighted},
        {"last home token at record 1", 0, 0, true, false, false, 1, T::HomeLock},
        {"last home token at record 2", 0, 0, true, false, false, 2, T::None},
        {"while a token walks", 0, 1, true, false, true, 0, T::TokenMoving},
        {"before rolling", 0, 1, true, true, false, 0, T::NotRolled},
        {"another seat's token", 2, 1, true, false, false, 0, T::NotYourTurn},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, 4, 0, 6, {{{H, 10, 20, 30}, {H, 14, H, H}, {H, 3, H, H}, {H, H, H, H}}});
        // The pass runs at record 0, which leaves token 0 unselectable, and the record is set
        // afterwards. The record 2 case still expects None for that token, so TouchTest has to go
        // by the current record and not by the b_Selectable marks.
        SelectionPass(s);
        s.b_CanRollDice = c.canRoll;
        s.b_IsTokenMoving = c.moving;
        s.Player_Record[0] = int8_t(c.record);
        EXPECT_EQ(TouchTest(s, c.seat, c.token, c.highlighted), c.expected) << c.name;
    }
}
