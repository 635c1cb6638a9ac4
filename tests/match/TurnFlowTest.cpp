// The turn flow as a table: from a match state and an event, the phase it leaves the
// turn in, the steps it schedules with their delays, and the effects it asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/MatchFixtures.h"
#include "match/rules/TurnFlow.h"

using namespace tw::match;
using namespace tw::match::fixtures;

namespace {

namespace fx = tw::match::effect;

// Only the first flag is set, so seat 0 is the player and the other seats are played by the
// computer.
ModeFlags Computer() { return {true, false, false, false}; }
ModeFlags Local() { return {false, true, false, false}; }

// A state waiting for `turn`'s roll (rolled = false) or just rolled `dice` by it.
MatchState State(ModeFlags mode, int players, int turn, int dice, Positions p, TurnPhase phase,
                 bool computerSeat0 = false) {
    MatchState s = Make(BoardKind::Ludo, players, turn, dice, p);
    // Make knows nothing of who plays a seat, so the flow's own fields are filled in here. They
    // have to agree with the turn: the owner is the seat to move, and rolling is allowed only in
    // the AwaitRoll phase.
    s.seats = MakeFlowSeats(mode, computerSeat0);
    s.phase = phase;
    s.turnOwner = int8_t(turn);
    s.b_CanRollDice = phase == TurnPhase::AwaitRoll;
    return s;
}

// A scripted dice source. The flow expects a draw counted from 0, so face 3 is returned as 2 and
// comes back as 3 in the step's value. When the list runs out it returns 0, which is face 1.
struct Faces {
    std::vector<int> faces;
    size_t next = 0;
    int operator()() { return next < faces.size() ? faces[next++] - 1 : 0; }
};

// Lists the scheduled steps as name@delay for failure messages, so a wrong count shows what was
// scheduled instead.
std::string Describe(const FlowStep& r) {
    std::string out;
    for (int i = 0; i < r.count; ++i)
        out += std::string(FlowEventName(r.next[size_t(i)])) + "@" + std::to_string(FlowDelay(r.next[size_t(i)])) + " ";
    return out;
}

// One row of the table: a state, the event sent to it and what must come out. The effects are a
// bit mask compared as a whole, so an extra effect fails the row as much as a missing one. A face
// of 0 is used for events that draw no roll.
struct Case {
    const char* what;
    MatchState state;
    Event event;
    int face;  // the face a roll draws
    bool acted;
    TurnPhase phase;
    uint16_t effects;
    std::vector<std::pair<FlowEvent, float>> next;
    int turnAfter;
};

TEST(TurnFlow, EventsGivePhaseDelaysAndEffects) {
    // These cover the three selection outcomes for a roll of 3: no token can move, two can, or
    // just one can.
    const Positions home = Only(0, {H, H, H, H});
    const Positions two = Only(0, {5, 9, H, H});
    const Positions one = Only(0, {5, H, H, H});
    using P = TurnPhase;
    using E = FlowEvent;
    // The delays set the order in which a human seat's choice is settled: the highlight is shown
    // at 0.2, the turn skip follows at 0.21 and the automatic move at 0.3. A seat with nothing to
    // move has thus handed over before the automatic move comes up. A hand-over to a computer seat
    // also schedules its roll 2 seconds later, while a human seat waits for a touch.
    const Case cases[] = {
        {"a touch on the dice rolls for seat 0 against the computer", State(Computer(), 2, 0, 0, home, P::AwaitRoll),
         {E::HumanRoll}, 3, true, P::Rolled, fx::Rolled, {{E::SelectionPass, 0.5f}}, 0},
        {"no touch roll during a computer seat's turn", State(Computer(), 2, 2, 0, home, P::AwaitRoll), {E::HumanRoll},
         3, false, P::AwaitRoll, 0, {}, 2},
        {"pass-and-play: every seat rolls by touch", State(Local(), 4, 3, 0, home, P::AwaitRoll), {E::HumanRoll}, 2,
         true, P::Rolled, fx::Rolled, {{E::SelectionPass, 0.5f}}, 3},
        {"the computer's roll", State(Computer(), 2, 2, 0, home, P::AwaitRoll), {E::ComputerRoll}, 4, true, P::Rolled,
         fx::Rolled, {{E::SelectionPass, 0.5f}}, 2},
        {"no computer roll for the player's seat", State(Computer(), 2, 0, 0, home, P::AwaitRoll), {E::ComputerRoll}, 4,
         false, P::AwaitRoll, 0, {}, 0},
        {"a human seat's selection: highlight, turn skip, automatic move", State(Local(), 2, 0, 3, two, P::Rolled),
         {E::SelectionPass}, 0, true, P::Choosing, fx::SelectionStarted,
         {{E::SelectionShown, 0.2f}, {E::TurnSkip, 0.21f}, {E::AutomaticMove, 0.3f}}, 0},
        {"a computer seat's selection: the decision", State(Computer(), 2, 2, 3, home, P::Rolled),
         {E::SelectionPass}, 0, true, P::Choosing, fx::SelectionStarted, {{E::ComputerDecision, 0.3f}}, 2},
        {"the turn skip passes when nothing can move and hands over", State(Computer(), 2, 0, 3, home, P::Choosing),
         {E::TurnSkip}, 0, true, P::AwaitRoll, fx::TurnSkipped | fx::HandedOver | fx::TurnStarted,
         {{E::ChangePosition, 0.1f}, {E::ComputerRoll, 2.0f}}, 2},
        {"the turn skip keeps the turn when a token can move", State(Local(), 2, 0, 3, one, P::Choosing),
         {E::TurnSkip}, 0, true, P::Choosing, 0, {}, 0},
        {"one selectable token moves by itself", State(Local(), 2, 0, 3, one, P::Choosing), {E::AutomaticMove}, 0,
         true, P::Moving, fx::MoveStarted, {}, 0},
        {"two movable tokens: the player chooses", State(Local(), 2, 0, 3, two, P::Choosing), {E::AutomaticMove}, 0,
         true, P::Choosing, 0, {}, 0},
        {"the computer's pick starts its move", State(Computer(), 2, 2, 6, home, P::Choosing),
         {E::ComputerDecision, -1, 0}, 0, true, P::Moving, fx::MoveStarted, {}, 2},
        {"no pick: the computer's turn passes", State(Computer(), 2, 2, 3, home, P::Choosing),
         {E::ComputerDecision, -1, -1}, 0, true, P::AwaitRoll, fx::TurnSkipped | fx::HandedOver | fx::TurnStarted,
         {{E::ChangePosition, 0.1f}}, 0},
        {"a touch on a selectable token once its highlight has grown", State(Local(), 2, 0, 3, two, P::Choosing),
         {E::Touch, 0, 1}, 0, true, P::Moving, fx::MoveStarted, {}, 0},
        {"a completed move without a six passes the turn", State(Local(), 2, 0, 3, one, P::Moving),
         {E::MoveComplete, 0, 0}, 0, true, P::AwaitRoll, fx::MoveCompleted | fx::HandedOver,
         {{E::ChangePosition, 0.1f}}, 2},
        {"a completed move with a six keeps it", State(Computer(), 2, 2, 6, Only(2, {7, H, H, H}), P::Moving),
         {E::MoveComplete, 2, 0}, 0, true, P::AwaitRoll, fx::MoveCompleted | fx::HandedOver | fx::TurnStarted,
         {{E::ChangePosition, 0.1f}, {E::ComputerRoll, 2.0f}}, 2},
        {"the dice and the turn marker follow the hand-over", State(Local(), 2, 2, 0, home, P::AwaitRoll),
         {E::ChangePosition}, 0, true, P::AwaitRoll, fx::PositionChanged, {}, 2},
        {"Skip before rolling hands the turn over", State(Computer(), 4, 0, 0, home, P::AwaitRoll), {E::Skip}, 0, true,
         P::AwaitRoll, fx::Skipped | fx::HandedOver | fx::TurnStarted,
         {{E::ChangePosition, 0.1f}, {E::ComputerRoll, 2.0f}}, 1},
        {"no Skip once the seat has rolled", State(Local(), 2, 0, 3, two, P::Choosing), {E::Skip}, 0, false,
         P::Choosing, 0, {}, 0},
        {"no Skip of a computer seat's turn", State(Computer(), 2, 2, 0, home, P::AwaitRoll), {E::Skip}, 0, false,
         P::AwaitRoll, 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchState s = c.state;
        if (c.event.kind == FlowEvent::Touch || c.event.kind == FlowEvent::AutomaticMove ||
            c.event.kind == FlowEvent::TurnSkip || c.event.kind == FlowEvent::ComputerDecision) {
            // These events act on a selection, so the selection pass is run first to work out
            // which tokens can move. The highlight is marked as shown because a touch counts only
            // after that.
            SelectionPass(s);
            s.b_SelectionShown = true;
        }
        // A move can only complete while a token is moving, and State leaves that flag unset.
        if (c.event.kind == FlowEvent::MoveComplete) s.b_IsTokenMoving = true;
        Event e = c.event;
        // Stamps the event with the current turn's serial, as a step scheduled in this turn would
        // carry; an event from an earlier turn would be ignored.
        e.serial = s.turnSerial;
        Faces dice{{c.face}};
        const FlowStep r = Advance(s, GetBoard(BoardKind::Ludo), e, dice);
        EXPECT_EQ(r.acted, c.acted);
        EXPECT_EQ(int(r.phase), int(c.phase));
        EXPECT_EQ(r.effects, c.effects);
        EXPECT_EQ(s.i_TurnNo, c.turnAfter);
        // Has to stop the row on a wrong count, because the loop reads the steps by the expected
        // size.
        ASSERT_EQ(size_t(r.count), c.next.size()) << Describe(r);
        for (size_t i = 0; i < c.next.size(); ++i) {
            EXPECT_EQ(r.next[i], c.next[i].first) << Describe(r);
            EXPECT_FLOAT_EQ(FlowDelay(r.next[i]), c.next[i].second) << Describe(r);
        }
        if (r.Has(fx::Rolled)) {
            EXPECT_EQ(r.value, c.face);
            EXPECT_EQ(s.i_DiceValue, c.face);
        }
        // Compared with the untouched state in the table, since Advance has already changed the
        // serial in s.
        if (r.Has(fx::HandedOver)) EXPECT_EQ(r.serial, c.state.turnSerial + 1) << "a hand-over opens a new turn";
    }
}

// A roll belongs to the seat that made it: after the turn skip has handed over, the
// automatic move requested for the previous seat does nothing for the next one, and
// the next seat's run of sixes starts from nothing.
TEST(TurnFlow, AHandOverCancelsThePreviousSeatsPendingSteps) {
    const BoardData& board = GetBoard(BoardKind::Isto7);
    // Blue: three tokens finished, the fourth too close to the end for a six. Green: all at home.
    const int last = board.Winning_Position - 1;
    MatchState s = Make(BoardKind::Isto7, 2, 0, 0, Only(0, {last, last, last, 44}));
    s.seats = MakeFlowSeats(Local(), false);
    s.b_CanRollDice = true;
    // Three tokens on the final cell require record 2, which Make does not set.
    s.Player_Record[0] = 2;
    FlowTimeline timeline;
    // The first six is Blue's and the second is kept for Green's roll at the end.
    Faces dice{{6, 6}};
    FlowStep r = Advance(s, board, {FlowEvent::HumanRoll}, dice);
    ASSERT_TRUE(r.Has(fx::Rolled));
    EXPECT_EQ(s.i_IdenticalDiceValueCount, 1);
    timeline.Add(r);
    std::vector<std::string> ran;
    bool greenMoved = false;
    // Runs the scheduled steps in time order and feeds new ones back in. The selection pass comes
    // at 0.5, the turn skip at 0.5 + 0.21 = 0.71 and the automatic move at 0.8, all before the
    // limit of 1.0, which also keeps the loop from running on.
    while (!timeline.Empty() && timeline.Now() < 1.0) {
        const Event e = timeline.Pop();
        r = Advance(s, board, e, dice);
        // Steps that were delivered but refused are marked, so the check below can tell them from
        // steps that took effect.
        ran.push_back(std::string(FlowEventName(e.kind)) + (r.acted ? "" : "(stale)"));
        greenMoved |= r.Has(fx::MoveStarted);
        timeline.Add(r);
    }
    EXPECT_EQ(s.i_TurnNo, 2) << "the unusable six passed the turn";
    EXPECT_FALSE(greenMoved) << "no token of the next seat moves with the previous seat's six";
    // A six would bring a token out of home, so a leaked automatic move would show up here as a
    // changed position.
    EXPECT_EQ(s.Token(2, 3).TokenPositionValue, -1);
    EXPECT_EQ(s.i_IdenticalDiceValueCount, 0) << "the next seat's run of sixes starts afresh";
    // Proves that the automatic move did come up and was refused; without this the test would also
    // pass if it had been removed or not scheduled.
    EXPECT_NE(std::find(ran.begin(), ran.end(), "Automatic_Movement(stale)"), ran.end());
    // Green's own first six counts as its first.
    s.b_CanRollDice = true;
    r = Advance(s, board, {FlowEvent::HumanRoll}, dice);
    EXPECT_EQ(r.value, 6);
    // Blue's six and Green's six come one after the other, yet the count is 1 and not 2, because
    // the hand-over cleared the run.
    EXPECT_EQ(s.i_IdenticalDiceValueCount, 1);
}

// The match start: the player rolls first; a computer-played seat 0 rolls 2 s in.
TEST(TurnFlow, MatchStart) {
    for (bool computerSeat0 : {false, true}) {
        MatchState s;
        InitMatch(s, GetBoard(BoardKind::Isto5), 2);
        // The seats must be assigned before BeginMatch, which looks at who plays seat 0 to decide
        // whether to schedule a roll. For a human seat nothing is scheduled and the match waits
        // for a touch.
        s.seats = MakeFlowSeats(Computer(), computerSeat0);
        const FlowStep r = BeginMatch(s);
        EXPECT_EQ(int(r.phase), int(TurnPhase::AwaitRoll));
        ASSERT_EQ(r.count, computerSeat0 ? 1 : 0);
        if (computerSeat0) {
            EXPECT_EQ(r.next[0], FlowEvent::ComputerRoll);
            EXPECT_FLOAT_EQ(FlowDelay(r.next[0]), 2.0f);
        }
    }
}

}  // namespace
