/*
 * Checks the fast paths of the match rules against plainer ways to the same result. The lane tests
 * compare operations on four token positions packed in one 32-bit word with ordinary comparisons
 * of each byte. The match tests play two copies of a match from equal seeds: one pair differs in
 * whether the seat summary is used, the other in whether a computer roll runs step by step or in
 * one call. Both copies must draw the same dice in the same order, so each has its own generator,
 * and the states are compared after every step or roll to report the first point where they part.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/rules/MatchRules.h"
#include "match/rules/TokenLanes.h"
#include "match/rules/TurnFlow.h"
#include "opponents/ComputerStrategies.h"
#include "platform/Random.h"

using namespace tw::match;
using namespace tw::opponents;

namespace {

// Puts byte i at bit 8 * i, so {1, 2, 0, 0} becomes 0x0201 and lane 0 is the lowest byte. Each
// value must lie in 0 to 255; a larger or negative one would spill into the lanes above.
uint32_t Word(const std::array<int, 4>& bytes) {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= uint32_t(bytes[size_t(i)]) << (8 * i);
    return w;
}

}  // namespace

// The word tests answer for each byte what the plain comparison gives, whatever the
// neighbouring bytes hold (no carry or borrow crosses a byte).
TEST(TokenLanes, WordTestsAgreeWithTheComparisonsOfEachByte) {
    // The rows hold both extremes, 0 and 0x7F, and mixed values, so a carry or borrow out of a
    // neighbouring byte would change an answer.
    const std::array<std::array<int, 4>, 4> neighbours{{{0, 0, 0, 0}, {0x7F, 0x7F, 0x7F, 0x7F}, {1, 57, 0, 63}, {80, 3, 127, 0}}};
    for (const auto& around : neighbours)
        for (int lane = 0; lane < 4; ++lane)
            for (int x = 0; x <= 0x7F; ++x)
                for (int c = -1; c <= 0x7F; ++c) {
                    // The tested lane overwrites its neighbour value; the other three bytes stay
                    // as the row gives them.
                    std::array<int, 4> bytes = around;
                    bytes[size_t(lane)] = x;
                    const uint32_t w = Word(bytes);
                    // The loop starts c at -1 because Gt must accept it: every byte, even 0, is
                    // then greater. Eq is only asked for c from 0 up.
                    ASSERT_EQ(lanes::Has(lanes::Gt(w, c), lane), x > c) << "x " << x << " c " << c << " lane " << lane;
                    if (c >= 0) ASSERT_EQ(lanes::Has(lanes::Eq(w, c), lane), x == c) << "x " << x << " c " << c;
                    ASSERT_EQ(lanes::Byte(w, lane), x);
                }
    EXPECT_EQ(lanes::First(0), -1);
    // With flags in lanes 2 and 3 the lowest flagged lane wins; with none the answer is -1, as the
    // line above checks.
    EXPECT_EQ(lanes::First(lanes::FlagOf(2, true) | lanes::FlagOf(3, true)), 2);
    // Bytes widens a lane's flag to the whole byte: lane 1 covers bits 8 to 15, which is 0xFF00.
    EXPECT_EQ(lanes::Bytes(lanes::FlagOf(1, true)), 0xFF00u);
}

// Positions one up, from the tokens, for every position a token can hold.
TEST(TokenLanes, PositionsAreOneUpWithHomeAsZero) {
    MatchState s;
    InitMatch(s, kLudoBoard, 4);
    // Token 0 climbs from -1 to Winning_Position - 1 while token 1 falls through the same range in
    // the other direction. Tokens 2 and 3 stay at the two ends, so low and high values sit side by
    // side in the word.
    for (int p = -1; p < kLudoBoard.Winning_Position; ++p) {
        s.Token(1, 0).TokenPositionValue = int8_t(p);
        s.Token(1, 1).TokenPositionValue = int8_t(kLudoBoard.Winning_Position - 1 - (p + 1));
        s.Token(1, 2).TokenPositionValue = -1;
        s.Token(1, 3).TokenPositionValue = int8_t(kLudoBoard.Winning_Position - 1);
        const uint32_t q = lanes::Positions(s, 1);
        // Adding one turns the home position -1 into 0, so a packed byte is never negative.
        for (int i = 0; i < 4; ++i) ASSERT_EQ(lanes::Byte(q, i), s.Token(1, i).TokenPositionValue + 1) << "p " << p;
    }
}

// Two copies of a computer-only match played step by step through the turn flow with
// the same dice: one reads the seat summary the moves keep, the other scans the tokens
// as a match with set-ups from outside does. At every step they must be in the same
// state and the computer must pick the same token, and the summary must be what a
// fresh count gives.
TEST(SeatSummary, MatchesWithAndWithoutTheSummaryPlayAlike) {
    // Everything that changes during play is held once per copy, so a draw or event in one copy
    // cannot disturb the other. Only the seat names are shared, through a pointer in ctx.
    struct Copy {
        MatchState s;
        MatchContext ctx;
        tw::Random rng{0};
        FlowTimeline timeline;
    };
    // Declared outside the loops because each context keeps a pointer to it.
    SeatNames names;
    int checkedDecisions = 0;
    for (BoardKind kind : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo})
        for (int players : {2, 3, 4})
            for (uint64_t seed : {3ull, 11ull}) {
                const BoardData& board = GetBoard(kind);
                const std::string where = std::string(board.name) + " " + std::to_string(players) + " seats, seed " +
                                          std::to_string(seed);
                std::array<Copy, 2> c;
                for (int k = 0; k < 2; ++k) {
                    InitMatch(c[size_t(k)].s, board, players);
                    c[size_t(k)].ctx.board = &board;
                    c[size_t(k)].ctx.mode.VsComputer = true;
                    c[size_t(k)].ctx.names = &names;
                    c[size_t(k)].s.seats = MakeFlowSeats(c[size_t(k)].ctx.mode, /*computerPlaysSeatZero=*/true);
                    // Equal seeds give equal dice only while both copies draw equally often, so an
                    // extra roll in one soon shows as a different state.
                    c[size_t(k)].rng.Seed(seed);
                    c[size_t(k)].timeline.Add(BeginMatch(c[size_t(k)].s), /*presentation=*/false);
                }
                // The single difference between the copies: copy 0 promises that tokens move only
                // through the flow, which lets its kept summary be relied on.
                c[0].s.seats.movesOnlyByFlow = true;
                // The step limit turns a match that never ends into a failure of the b_GameOver
                // check below instead of a hang.
                for (int step = 0; step < 60000 && !c[0].s.b_GameOver; ++step) {
                    // An empty timeline before the game is over would mean that nothing is due to
                    // carry the match on, and there would be no event to pop.
                    ASSERT_FALSE(c[0].timeline.Empty()) << where;
                    for (Copy& x : c) {
                        Event e = x.timeline.Pop();
                        // The decision event arrives without a choice, so the token is filled in
                        // just before Advance uses it; -1 stands for no token when the computer
                        // has nothing to choose.
                        if (e.kind == FlowEvent::ComputerDecision)
                            e.token = ComputerMustChoose(x.s) ? int8_t(RunStrategyChain(x.s, board, true).token) : -1;
                        // The source only points at the copy's generator, so making a new one at
                        // each step does not restart the dice.
                        RandomDiceSource dice{&x.rng};
                        const FlowStep r = Advance(x.s, board, e, dice);
                        x.timeline.Add(r, /*presentation=*/false);
                        // Advance starts a move but does not walk the token. The test does the
                        // walk and any capture itself, then posts MoveComplete so that the flow
                        // can go on.
                        if (r.Has(effect::MoveStarted)) {
                            const StepResult walk = WalkToken(x.s, board, r.moveSeat, r.moveToken);
                            // The && keeps KillToken from running unless the walk ended on a
                            // landing. A capture that does not complete at once delays
                            // MoveComplete by 1000; otherwise the delay is 0.
                            const bool captured = walk.kind == StepKind::EndLanding &&
                                                  !KillToken(x.s, x.ctx, r.moveSeat, r.moveToken).CompletesAtOnce();
                            x.timeline.AddEvent(Event{FlowEvent::MoveComplete, r.moveSeat, r.moveToken, 0}, captured ? 1000 : 0);
                        }
                    }
                    const MatchState& a = c[0].s;
                    const MatchState& b = c[1].s;
                    // ASSERT ends the test at the first difference, since every later step would
                    // only repeat it.
                    ASSERT_EQ(a.TokenList, b.TokenList) << where << ", step " << step;
                    ASSERT_EQ(a.i_Home_Count, b.i_Home_Count) << where << ", step " << step;
                    ASSERT_EQ(a.Eight_Increament_Value, b.Eight_Increament_Value) << where << ", step " << step;
                    ASSERT_EQ(a.Player_Record, b.Player_Record) << where << ", step " << step;
                    ASSERT_EQ(a.i_TurnNo, b.i_TurnNo) << where << ", step " << step;
                    ASSERT_EQ(a.i_DiceValue, b.i_DiceValue) << where << ", step " << step;
                    ASSERT_EQ(a.turnSerial, b.turnSerial) << where << ", step " << step;
                    ASSERT_EQ(a.WinnerList.seat, b.WinnerList.seat) << where << ", step " << step;
                    ASSERT_EQ(a.b_GameOver, b.b_GameOver) << where << ", step " << step;
                    // The recount works on a copy, so it cannot repair a wrong summary in the
                    // match being played.
                    MatchState recounted = a;
                    RecountSeats(recounted, board);
                    ASSERT_EQ(recounted.summary.q, a.summary.q) << where << ", step " << step;
                    ASSERT_EQ(recounted.summary.home, a.summary.home) << where << ", step " << step;
                    ASSERT_EQ(recounted.summary.seatsOn, a.summary.seatsOn) << where << ", step " << step;
                    // Asks both copies before the decision event is handled, while their states
                    // are still equal, so a difference can only come from how the strategies read
                    // the seats.
                    if (a.phase == TurnPhase::Choosing && ComputerMustChoose(a)) {
                        ASSERT_EQ(RunStrategyChain(a, board, true).token, RunStrategyChain(b, board, true).token)
                            << where << ", step " << step;
                        ++checkedDecisions;
                    }
                }
                EXPECT_TRUE(c[0].s.b_GameOver) << where;
            }
    // Shows that the comparison above really ran, over the 18 matches of three boards, three
    // player counts and two seeds.
    EXPECT_GT(checkedDecisions, 1000);
}

namespace {

// Every field of the match state that the turn flow, the rules or the strategies read.
void ExpectSameState(const MatchState& a, const MatchState& b, const std::string& where) {
    // EXPECT rather than ASSERT, so one failure lists all the fields that differ. A field added to
    // MatchState and read during play needs a line here too.
    EXPECT_EQ(a.TokenList, b.TokenList) << where;
    EXPECT_EQ(a.i_TurnNo, b.i_TurnNo) << where;
    EXPECT_EQ(a.i_DiceValue, b.i_DiceValue) << where;
    EXPECT_EQ(a.i_LastDiceValue, b.i_LastDiceValue) << where;
    EXPECT_EQ(a.i_IdenticalDiceValueCount, b.i_IdenticalDiceValueCount) << where;
    EXPECT_EQ(a.b_CanRollDice, b.b_CanRollDice) << where;
    EXPECT_EQ(a.b_IsTokenMoving, b.b_IsTokenMoving) << where;
    EXPECT_EQ(a.b_GameOver, b.b_GameOver) << where;
    EXPECT_EQ(a.phase, b.phase) << where;
    EXPECT_EQ(a.turnSerial, b.turnSerial) << where;
    EXPECT_EQ(a.turnOwner, b.turnOwner) << where;
    EXPECT_EQ(a.b_SelectionShown, b.b_SelectionShown) << where;
    EXPECT_EQ(a.Player_Record, b.Player_Record) << where;
    EXPECT_EQ(a.i_Home_Count, b.i_Home_Count) << where;
    EXPECT_EQ(a.Eight_Increament_Value, b.Eight_Increament_Value) << where;
    EXPECT_EQ(a.b_PlayerWin, b.b_PlayerWin) << where;
    EXPECT_EQ(a.WinnerList.seat, b.WinnerList.seat) << where;
    EXPECT_EQ(a.WinnerList.count, b.WinnerList.count) << where;
    EXPECT_EQ(a.summary.q, b.summary.q) << where;
    EXPECT_EQ(a.summary.home, b.summary.home) << where;
    EXPECT_EQ(a.summary.moved, b.summary.moved) << where;
    EXPECT_EQ(a.summary.seatsOn, b.summary.seatsOn) << where;
}

}  // namespace

// A computer roll run in one call with all its follow-ups leaves the state, the effects
// and the next step that running the steps one by one from the timeline leaves.
TEST(SeatSummary, AComputerRollInOneCallPlaysAsItsStepsDo) {
    SeatNames names;
    int rollsCompared = 0;
    for (BoardKind kind : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo})
        for (int players : {2, 3, 4}) {
            const BoardData& board = GetBoard(kind);
            const std::string where = std::string(board.name) + " " + std::to_string(players) + " seats";
            MatchContext ctx;
            ctx.board = &board;
            ctx.mode.VsComputer = true;
            ctx.names = &names;
            std::array<MatchState, 2> s;
            // Two generators with one seed: the single call must draw as many dice, in the same
            // order, as the separate steps do.
            std::array<tw::Random, 2> rng{tw::Random(5), tw::Random(5)};
            for (MatchState& x : s) {
                InitMatch(x, board, players);
                x.seats = MakeFlowSeats(ctx.mode, /*computerPlaysSeatZero=*/true);
                x.seats.movesOnlyByFlow = true;
            }
            FlowTimeline steps;  // the first copy's
            steps.Add(BeginMatch(s[0]), /*presentation=*/false);
            FlowStep begun = BeginMatch(s[1]);
            ASSERT_EQ(begun.due, FlowEvent::ComputerRoll);
            // No seat or token is named; the event carries the serial that BeginMatch returned.
            Event roll{FlowEvent::ComputerRoll, -1, -1, begun.serial};
            RandomDiceSource dice0{&rng[0]}, dice1{&rng[1]};
            for (int n = 0; n < 20000 && !s[0].b_GameOver; ++n) {
                ASSERT_FALSE(steps.Empty()) << where;
                Event e = steps.Pop();
                // Each pass must begin exactly at a roll. The inner loop ensures it by stopping at
                // the next roll and putting it back.
                ASSERT_EQ(e.kind, FlowEvent::ComputerRoll) << where << ", roll " << n;
                // One by one, up to the next roll.
                uint16_t effects = 0;
                int value = 0;
                // Runs a roll's follow-ups, such as the decision and the end of the move, until
                // the next roll comes up or nothing is left.
                for (;;) {
                    if (e.kind == FlowEvent::ComputerDecision)
                        e.token = ComputerMustChoose(s[0]) ? int8_t(RunStrategyChain(s[0], board, true).token) : -1;
                    const FlowStep r = Advance(s[0], board, e, dice0);
                    // The single call reports the effects of all its steps together, so those of
                    // the separate steps are gathered with OR. The value is taken only from a step
                    // that rolled, as later steps need not carry it.
                    effects |= r.effects;
                    if (r.Has(effect::Rolled)) value = r.value;
                    steps.Add(r, /*presentation=*/false);
                    if (r.Has(effect::MoveStarted)) {
                        const StepResult walk = WalkToken(s[0], board, r.moveSeat, r.moveToken);
                        if (walk.kind == StepKind::EndLanding) KillToken(s[0], ctx, r.moveSeat, r.moveToken);
                        steps.AddEvent(Event{FlowEvent::MoveComplete, r.moveSeat, r.moveToken, 0}, 0);
                    }
                    // Nothing left to do happens at the end of the match; the outer loop then
                    // stops on b_GameOver.
                    if (steps.Empty()) break;
                    e = steps.Pop();
                    if (e.kind == FlowEvent::ComputerRoll) {
                        steps.AddEvent(e, 0);  // back in front: the next roll's
                        break;
                    }
                }
                // In one call.
                const FlowStep one = AdvanceComputerRoll(
                    s[1], board, roll, dice1, [&] { return RunStrategyChain(s[1], board, true).token; },
                    [&](int seat, int token) {
                        // The same walk and capture as in the stepwise loop, done on the second
                        // copy. The result tells the call whether the token moved at all.
                        const StepResult walk = WalkToken(s[1], board, seat, token);
                        if (walk.kind == StepKind::EndLanding) KillToken(s[1], ctx, seat, token);
                        return walk.kind != StepKind::Nothing;
                    });
                const std::string at = where + ", roll " + std::to_string(n);
                ExpectSameState(s[0], s[1], at);
                ASSERT_TRUE(one.acted) << at;
                EXPECT_EQ(one.effects, effects) << at;
                EXPECT_EQ(one.value, value) << at;
                // After a roll either the next roll is the one thing due, and the timeline holds
                // the event put back above, or the match is over and the timeline is empty.
                EXPECT_EQ(one.dues == 1 && one.due == FlowEvent::ComputerRoll, !steps.Empty()) << at;
                // The next roll must carry the serial of the step that asked for it, just as the
                // first carried that of BeginMatch.
                roll.serial = one.serial;
                ++rollsCompared;
                // The EXPECT checks do not stop the test, so it leaves here after the first roll
                // that differs, with all of that roll's differences listed.
                if (::testing::Test::HasFailure()) return;
            }
            EXPECT_TRUE(s[0].b_GameOver) << where;
            EXPECT_TRUE(s[1].b_GameOver) << where;
        }
    // Keeps the test from passing on a handful of rolls; the nine matches together must give more
    // than 2000.
    EXPECT_GT(rollsCompared, 2000);
}
