/*
 * Tests the consistency check on a match state, which returns an empty string when all rules hold
 * and a message otherwise. Valid builds a legal position, and the tests damage copies of it and
 * look for the matching message. Given an earlier state as well, the check also compares the two,
 * which catches progress being undone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "match/MatchFixtures.h"

using namespace tw::match;
using namespace tw::match::fixtures;

namespace {

// A legal mid-match position on the Ludo board, as a completed move leaves it.
MatchState Valid() {
    MatchState s = Make(BoardKind::Ludo, 4, 1, 4, {{{H, 5, 20, H}, {0, 3, H, H}, {H, H, H, H}, {56, 56, 12, H}}});
    // Seat 3 needs record 2 because two of its tokens are on the final cell, 56; a lower record
    // there is one of the broken cases below.
    s.Player_Record = {1, 0, 0, 2};
    s.b_CanRollDice = true;
    return s;
}

}  // namespace

TEST(Invariants, HoldForALegalPosition) {
    const MatchState s = Valid();
    EXPECT_EQ(CheckMatchInvariants(s, kLudoBoard), "");
    // Passing the state as its own predecessor shows that no change counts as legal.
    EXPECT_EQ(CheckMatchInvariants(s, kLudoBoard, &s), "");
}

TEST(Invariants, EachBrokenRuleIsReported) {
    struct Case {
        const char* name;
        std::function<void(MatchState&)> breakIt;
        const char* expected;  // part of the message
    };
    // The edits start from a fresh Valid each time. Seat 0's token on index 20 stands on cell 21,
    // so placing a token of seat 2 on that cell breaks the sharing rule.
    const Case cases[] = {
        {"token past its final cell", [](MatchState& s) { s.Token(0, 1).TokenPositionValue = 57; }, "outside its path"},
        {"steps left over", [](MatchState& s) { s.Token(0, 1).i_TempDiceValueForMovement = 2; }, "steps"},
        {"move flag left set", [](MatchState& s) { s.Token(1, 0).b_TokenKilled = true; }, "move flags"},
        {"still walking", [](MatchState& s) { s.b_IsTokenMoving = true; }, "turn flags"},
        {"finished without record 2", [](MatchState& s) { s.Player_Record[3] = 1; }, "record 2"},
        {"record out of range", [](MatchState& s) { s.Player_Record[2] = 3; }, "0..2"},
        {"win flag without four finished", [](MatchState& s) { s.b_PlayerWin[3] = true; }, "win flag"},
        {"two seats on an unsafe cell", [](MatchState& s) { s.Token(2, 0).TokenPositionValue = PathIndexOf(kLudoBoard, 2, 21); },
         "unsafe cell 21"},
        {"winner list repeats",
         [](MatchState& s) {
             // Seat 2 is finished properly first, with tokens, record and win flag, so that the
             // repeated entry is what remains wrong.
             for (auto& t : s.TokenList[2]) t.TokenPositionValue = 56;
             s.Player_Record[2] = 2;
             s.b_PlayerWin[2] = true;
             s.WinnerList.seat = {2, 2, -1, -1};
             s.WinnerList.count = 2;
         },
         "repeats"},
        {"unfinished seat listed",
         [](MatchState& s) {
             // Seat 1 still has tokens on the way and may not be listed.
             s.WinnerList.seat[0] = 1;
             s.WinnerList.count = 1;
         },
         "unfinished seat"},
        {"third six shown", [](MatchState& s) { s.i_IdenticalDiceValueCount = 3; }, "third six"},
        {"turn on a seat out of play", [](MatchState& s) { s.i_TurnNo = 5; }, "not a seat in play"},
    };
    for (const Case& c : cases) {
        MatchState s = Valid();
        c.breakIt(s);
        const std::string message = CheckMatchInvariants(s, kLudoBoard);
        // Only a part of the message is compared, so the text around it can change.
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": got \"" << message << "\"";
    }
}

TEST(Invariants, RecordsAndTheFinishingOrderNeverGoBack) {
    const MatchState before = Valid();
    MatchState after = before;
    // Seat 0 goes from record 1 to 0, which shows only against the earlier state.
    after.Player_Record[0] = 0;
    EXPECT_NE(CheckMatchInvariants(after, kLudoBoard, &before).find("record fell"), std::string::npos);

    MatchState finished = Valid();
    for (auto& t : finished.TokenList[2]) t.TokenPositionValue = 56;
    finished.Player_Record[2] = 2;
    finished.b_PlayerWin[2] = true;
    finished.WinnerList.seat[0] = 2;
    finished.WinnerList.count = 1;
    // Confirms that finishing seat 2 is a legal step before the reverse is tried.
    ASSERT_EQ(CheckMatchInvariants(finished, kLudoBoard, &before), "");
    MatchState dropped = finished;
    // Shrinking the count is enough to drop the seat; the array entry stays. Any message is
    // accepted.
    dropped.WinnerList.count = 0;
    EXPECT_NE(CheckMatchInvariants(dropped, kLudoBoard, &finished), "");
}
