/*
 * Plays single moves and checks each stage: the walk cell by cell, the landing with its captures,
 * and the completion that decides who rolls next. BeginMove prepares the token, MoveCoins or
 * WalkToken advances it, KillToken resolves the landing and OnMoveComplete clears the move flags
 * and sets the turn. The stages share the MatchState: an extra roll earned on the way is kept in
 * the token's b_TokenKilled until completion uses it up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/MatchFixtures.h"

using namespace tw::match;
using namespace tw::match::fixtures;

namespace {

// The kill part keeps its default values when the walk does not end in a landing, as when a token
// leaves home.
struct Landing {
    KillResult kill;
    MoveCompleteResult done;
};

// A whole move of seat `seat`'s token: walk, landing, completion.
Landing Move(MatchState& s, const MatchContext& ctx, int seat, int token) {
    BeginMove(s, seat, token);
    Landing out;
    const StepResult end = WalkToken(s, *ctx.board, seat, token);
    // Captures are resolved before completion, because completion reads the extra roll that a
    // capture earns.
    if (end.kind == StepKind::EndLanding) out.kill = KillToken(s, ctx, seat, token);
    out.done = OnMoveComplete(s, seat, token);
    return out;
}

}  // namespace

// A six from home moves the token to index 0 and uses up the whole roll: the steps left are 0, not
// 5.
TEST(Walk, LeavingHomeTakesOneCellAndEarnsARoll) {
    MatchState s = Make(BoardKind::Ludo, 4, 0, 6);
    BeginMove(s, 0, 2);
    const StepResult r = MoveCoins(s, kLudoBoard, 0, 2);
    EXPECT_EQ(r.kind, StepKind::LeftHome);
    EXPECT_EQ(r.cellIndex, kLudoBoard.TokenCellList[0][0]);
    EXPECT_EQ(s.Token(0, 2).TokenPositionValue, 0);
    EXPECT_EQ(s.Token(0, 2).i_TempDiceValueForMovement, 0);
    // The flag means an earned roll here, although nothing was captured. OnMoveComplete reads it
    // to keep the turn and then clears it.
    EXPECT_TRUE(s.Token(0, 2).b_TokenKilled);
    EXPECT_TRUE(s.b_IsTokenMoving);
    const MoveCompleteResult done = OnMoveComplete(s, 0, 2);
    EXPECT_TRUE(done.keepsTurn);
    EXPECT_TRUE(done.placeMovedToken);
    EXPECT_EQ(s.i_TurnNo, 0);
    EXPECT_FALSE(s.b_IsTokenMoving);
    EXPECT_TRUE(s.b_CanRollDice);
    EXPECT_FALSE(s.Token(0, 2).b_TokenKilled);
}

// A roll of 4 from index 10 takes four Step calls, to 11, 12, 13 and 14. The fifth call moves
// nothing and reports the landing, so a caller has to call once more after the last step.
TEST(Walk, OneStepPerCellThenTheLandingDecides) {
    MatchState s = Make(BoardKind::Isto7, 4, 1, 4, Only(1, {H, 10, H, H}));
    BeginMove(s, 1, 1);
    std::vector<int> visited;
    StepResult r;
    while ((r = MoveCoins(s, kIsto7Board, 1, 1)).kind == StepKind::Step) {
        EXPECT_EQ(r.cellIndex, kIsto7Board.TokenCellList[1][size_t(r.pathIndex)]);
        EXPECT_FALSE(r.winningSound);
        visited.push_back(r.pathIndex);
    }
    EXPECT_EQ(visited, (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(r.kind, StepKind::EndLanding);
}

// From 22 a roll of 2 passes 23 silently and reaches 24, the final cell, where the sound is asked
// for.
TEST(Walk, TheStepOntoTheFinalCellSoundsTheWin) {
    MatchState s = Make(BoardKind::Isto5, 2, 2, 2, Only(2, {22, H, H, H}));
    BeginMove(s, 2, 0);
    EXPECT_FALSE(MoveCoins(s, kIsto5Board, 2, 0).winningSound);
    const StepResult last = MoveCoins(s, kIsto5Board, 2, 0);
    EXPECT_TRUE(last.winningSound);
    EXPECT_EQ(last.cellIndex, kIsto5Board.FinalCellIndex());
}

TEST(Walk, NoMoveWithoutASixFromHome) {
    MatchState s = Make(BoardKind::Ludo, 4, 0, 5);
    BeginMove(s, 0, 0);
    EXPECT_EQ(MoveCoins(s, kLudoBoard, 0, 0).kind, StepKind::Nothing);
    EXPECT_EQ(s.Token(0, 0).TokenPositionValue, -1);
    EXPECT_FALSE(s.b_IsTokenMoving);

    // A seat outside the player count cannot bring a token out.
    MatchState two = Make(BoardKind::Ludo, 2, 1, 6);
    // With two players only seats 0 and 2 are in play, so seat 1 stays at home even with a six.
    EXPECT_EQ(MoveCoins(two, kLudoBoard, 1, 0).kind, StepKind::Nothing);
    EXPECT_EQ(two.Token(1, 0).TokenPositionValue, -1);
}

TEST(Captures, LandingSendsEveryOtherSeatsTokenOnTheCellHome) {
    struct Victim {
        int seat, token, cellId;
    };
    // The victims are given by cell id, since the same cell has a different index on each seat's
    // path. A walk from 2 by 3 ends on index 5, which is cell 6 for seat 0. The captured pairs are
    // seat and token, expected in seat order and not in the order the victims were placed.
    struct Case {
        const char* name;
        BoardKind board;
        int from, dice, recordBefore;
        std::vector<Victim> others;
        std::vector<std::pair<int, int>> captured;
        bool safe, keepsTurn;
        int recordAfter;
    };
    // Seat 0's token 0 walks from `from` by `dice`; on seat 0's path the cell id is the index + 1.
    const Case cases[] = {
        {"one opponent", BoardKind::Ludo, 2, 3, 0, {{1, 2, 6}}, {{1, 2}}, false, true, 1},
        {"two tokens of one seat", BoardKind::Ludo, 2, 3, 0, {{2, 0, 6}, {2, 1, 6}}, {{2, 0}, {2, 1}}, false, true, 1},
        {"tokens of two seats, seat order", BoardKind::Ludo, 2, 3, 0, {{3, 3, 6}, {1, 0, 6}}, {{1, 0}, {3, 3}}, false,
         true, 1},
        {"a star is safe", BoardKind::Ludo, 4, 4, 0, {{1, 0, 9}}, {}, true, false, 0},
        {"own tokens are never captured", BoardKind::Ludo, 2, 3, 0, {{0, 1, 6}}, {}, false, false, 0},
        {"walking over leaves a token", BoardKind::Ludo, 2, 3, 0, {{1, 0, 5}, {2, 0, 4}}, {}, false, false, 0},
        {"record 2 stays 2", BoardKind::Ludo, 2, 3, 2, {{1, 2, 6}}, {{1, 2}}, false, true, 2},
        {"a six captures too", BoardKind::Ludo, 10, 6, 1, {{2, 3, 17}}, {{2, 3}}, false, true, 1},
        {"Isto outer ring", BoardKind::Isto5, 1, 2, 0, {{2, 1, 4}}, {{2, 1}}, false, true, 1},
        {"Isto entry square is safe", BoardKind::Isto7, 3, 3, 0, {{1, 0, 7}}, {}, true, false, 0},
    };
    const SeatNames names = Names();
    for (const Case& c : cases) {
        const BoardData& board = GetBoard(c.board);
        MatchState s = Make(c.board, 4, 0, c.dice, Only(0, {c.from, H, H, H}));
        for (const Victim& v : c.others) {
            // Turns the shared cell id into an index on the victim's own path. PathIndexOf gives
            // -2 for a cell that is not on it, and the assertion keeps that value out of the
            // position.
            const int k = PathIndexOf(board, v.seat, v.cellId);
            ASSERT_GE(k, 0) << c.name;
            s.Token(v.seat, v.token).TokenPositionValue = int8_t(k);
        }
        // The first capture raises the record from 0 to 1. Starting at 1 or 2 shows that a later
        // capture leaves it alone.
        s.Player_Record[0] = int8_t(c.recordBefore);
        MatchContext ctx{&board, {true, false, false, false}, &names, 0};
        const Landing r = Move(s, ctx, 0, 0);
        EXPECT_EQ(r.kill.landingCell, c.from + c.dice + 1) << c.name;
        EXPECT_EQ(r.kill.safe, c.safe) << c.name;
        // Stops the case on a wrong count, since the loop below indexes the captures by the
        // expected size.
        ASSERT_EQ(r.kill.capturedCount, c.captured.size()) << c.name;
        for (size_t i = 0; i < c.captured.size(); ++i) {
            EXPECT_EQ(r.kill.captured[i].seat, c.captured[i].first) << c.name;
            EXPECT_EQ(r.kill.captured[i].token, c.captured[i].second) << c.name;
            EXPECT_EQ(s.Token(c.captured[i].first, c.captured[i].second).TokenPositionValue, -1) << c.name;
        }
        // With no token to send home the move can complete immediately; a capture makes it wait.
        EXPECT_EQ(r.kill.CompletesAtOnce(), c.captured.empty()) << c.name;
        for (const Victim& v : c.others) {
            const bool taken = std::count(c.captured.begin(), c.captured.end(), std::pair{v.seat, v.token}) > 0;
            // Tokens on a safe cell, tokens walked over and the seat's own tokens must still be on
            // the board.
            if (!taken) EXPECT_GE(s.Token(v.seat, v.token).TokenPositionValue, 0) << c.name;
        }
        EXPECT_EQ(r.done.keepsTurn, c.keepsTurn) << c.name;
        // In a four-player match the turn passes from seat 0 to seat 1.
        EXPECT_EQ(s.i_TurnNo, c.keepsTurn ? 0 : 1) << c.name;
        // After a capture on a roll other than six the hand-over places the token.
        EXPECT_EQ(r.done.placeMovedToken, !(c.keepsTurn && c.dice != 6)) << c.name;
        EXPECT_EQ(s.Player_Record[0], c.recordAfter) << c.name;
        EXPECT_FALSE(r.kill.reachedFinal);
        EXPECT_FALSE(r.kill.winner.has_value());
        EXPECT_EQ(CheckMatchInvariants(s, board), "") << c.name;
    }
}

// A roll of 2 takes token 0 from 54 to 56, where token 1 already is. The winner check runs and
// shows crowns for both, 0b0011, but no seat finishes as tokens 2 and 3 are at home. Reaching the
// final cell keeps the turn although the roll was no six.
TEST(Captures, FinalCellRunsTheWinnerCheckAndEarnsARoll) {
    const SeatNames names = Names();
    MatchState s = Make(BoardKind::Ludo, 4, 0, 2, Only(0, {54, 56, H, H}));
    s.Player_Record[0] = 1;
    MatchContext ctx{&kLudoBoard, {true, false, false, false}, &names, 0};
    const Landing r = Move(s, ctx, 0, 0);
    EXPECT_TRUE(r.kill.safe);
    EXPECT_TRUE(r.kill.reachedFinal);
    // The optional has to be filled before the lines below dereference it.
    ASSERT_TRUE(r.kill.winner.has_value());
    EXPECT_EQ(r.kill.winner->smallCrowns[0], 0b0011);
    EXPECT_EQ(r.kill.winner->finishedCount, 0);
    EXPECT_TRUE(r.done.keepsTurn);
    EXPECT_TRUE(r.done.recordBecame2);
    EXPECT_TRUE(r.done.placeHomeAndFinished);
    EXPECT_EQ(s.Player_Record[0], 2);
    EXPECT_EQ(s.i_TurnNo, 0);
}

// The lock is hidden once the record is 1 or more. Debug lines appear in the four-player rows
// without a six, and their last line only when the turn passes. Turns skip seats out of play: with
// two players 2 is followed by 0.
TEST(Completion, FinishingLockIconAndDebugLadder) {
    struct Case {
        int players, turn, dice;
        bool earnedRoll;
        int record;
        std::vector<std::string> lines;
        int nextTurn;
        bool hideLock;
    };
    const Case cases[] = {
        {4, 1, 3, false, 0, {"111", "222", "333"}, 2, false},
        {4, 3, 3, false, 1, {"111", "444", "555"}, 0, true},
        {4, 1, 3, true, 1, {"111", "222"}, 1, true},
        {4, 3, 2, true, 2, {"111", "444"}, 3, true},
        {4, 2, 6, false, 0, {}, 2, false},
        {3, 1, 3, false, 1, {}, 2, true},
        {2, 2, 3, false, 0, {}, 0, false},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Isto7, c.players, c.turn, c.dice, Only(c.turn, {H, 20, H, H}));
        s.Player_Record[size_t(c.turn)] = int8_t(c.record);
        s.Token(c.turn, 1).b_TokenKilled = c.earnedRoll;
        // Marks a token of seat 0, which is often not the moving seat, to show that completion
        // clears the selection across seats.
        s.Token(0, 0).b_Selectable = true;
        const MoveCompleteResult r = OnMoveComplete(s, c.turn, 1);
        std::vector<std::string> lines(r.debugLines.begin(), r.debugLines.begin() + r.debugLineCount);
        EXPECT_EQ(lines, c.lines) << c.players << "/" << c.turn;
        EXPECT_EQ(s.i_TurnNo, c.nextTurn);
        EXPECT_EQ(r.hideFinishingLock, c.hideLock);
        EXPECT_FALSE(s.Token(0, 0).b_Selectable) << "every token ends unselected";
    }
}

// Index 5 is cell 6 for seat 0, and the seats' paths start 13 cells apart, so seat 2 gets 6 + 26 =
// 32. A player count of 5 matches no seating and refreshes nothing.
TEST(TurnStart, CellNumbersRefreshForBoardTokensOfTheSeatsInPlay) {
    struct Case {
        int players;
        std::array<bool, 4> refreshed;
    };
    const Case cases[] = {
        {4, {true, true, true, true}},
        {3, {true, true, true, false}},
        {2, {true, false, true, false}},
        {5, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, 4, 0, 3);
        // Set after Make, so the odd counts reach only the refresh and not the match set-up.
        s.PLAYERS_SELECTED = c.players;
        for (int seat = 0; seat < 4; ++seat) {
            s.Token(seat, 0).TokenPositionValue = 5;
            // Make has already refreshed the numbers, so marker values are written over them; a 99
            // or 77 left afterwards proves the token was skipped.
            s.Token(seat, 0).TokenCellNo = 99;
            s.Token(seat, 1).TokenCellNo = 77;  // at home: never touched
        }
        RefreshTokenCellNo(s, kLudoBoard);
        for (int seat = 0; seat < 4; ++seat) {
            EXPECT_EQ(s.Token(seat, 0).TokenCellNo, c.refreshed[size_t(seat)] ? 6 + 13 * seat : 99)
                << c.players << " seat " << seat;
            EXPECT_EQ(s.Token(seat, 1).TokenCellNo, 77);
        }
    }
}

// The whole-walk shortcut reaches what stepping MoveCoins one call at a time reaches.
TEST(Walk, WalkTokenEqualsSteppingMoveCoins) {
    for (BoardKind kind : {BoardKind::Isto5, BoardKind::Ludo}) {
        const BoardData& board = GetBoard(kind);
        // Starts at -1 to include a token at home and runs up to the final cell, so rolls that
        // overshoot the end are compared too.
        for (int p = -1; p < board.Winning_Position; ++p)
            for (int dice = 1; dice <= 6; ++dice)
                for (bool earned : {false, true}) {
                    MatchState stepped = Make(kind, 4, 1, dice, Only(1, {H, p, H, H}));
                    stepped.Token(1, 1).b_TokenKilled = earned;
                    BeginMove(stepped, 1, 1);
                    // Copied after BeginMove, so both walks start from the same prepared state,
                    // including an already earned roll.
                    MatchState walked = stepped;
                    StepResult last = MoveCoins(stepped, board, 1, 1);
                    while (last.kind == StepKind::Step) last = MoveCoins(stepped, board, 1, 1);
                    const StepResult once = WalkToken(walked, board, 1, 1);
                    SCOPED_TRACE(std::to_string(p) + " + " + std::to_string(dice));
                    EXPECT_EQ(once.kind, last.kind);
                    EXPECT_EQ(once.pathIndex, last.pathIndex);
                    const TokenState &a = walked.Token(1, 1), &b = stepped.Token(1, 1);
                    EXPECT_EQ(a.TokenPositionValue, b.TokenPositionValue);
                    EXPECT_EQ(a.i_TempDiceValueForMovement, b.i_TempDiceValueForMovement);
                    EXPECT_EQ(a.b_TokenKilled, b.b_TokenKilled);
                    EXPECT_EQ(walked.b_IsTokenMoving, stepped.b_IsTokenMoving);
                }
    }
}
