/*
 * Holds the parts of the turn cycle that stay out of line: the handlers Advance calls for a
 * player's seat, the seat masks built from the mode, and the match start. A handler that refuses
 * clears acted and leaves the match as it was, and Advance stamps phase and serial once it
 * returns. BeginMatch runs outside Advance, so it stamps both itself.
 */
#include "match/rules/TurnFlow.h"

namespace tw::match {

const char* FlowEventName(FlowEvent e) {
    switch (e) {
        case FlowEvent::HumanRoll: return "OnDiceClick";
        case FlowEvent::ComputerRoll: return "InvokeComputerRollDice";
        case FlowEvent::SelectionPass: return "M_Home_Count";
        case FlowEvent::SelectionShown: return "SelectionShown";
        case FlowEvent::TurnSkip: return "Turn_Skip";
        case FlowEvent::AutomaticMove: return "Automatic_Movement";
        case FlowEvent::ComputerDecision: return "InvokeComputerAIMovement";
        case FlowEvent::Touch: return "Touch";
        case FlowEvent::MoveComplete: return "OnMoveComplete";
        case FlowEvent::ChangePosition: return "InvokeChangePosition";
        case FlowEvent::Skip: return "SkipBtn";
    }
    return "?";
}

namespace flow_detail {

// TurnSkip comes due 90 ms earlier in the same turn; if it handed the turn over, the serial has
// moved on and Advance drops this step before it gets here.
void AutomaticMove(MatchState& s, FlowStep& r) {
    // A touch may have started the walk already (tokens take touches from 0.2 s).
    if (s.b_IsTokenMoving) return;
    const int pick = AutomaticMovementPick(s);
    if (pick >= 0) StartMove(s, r, s.i_TurnNo, pick);
}

void Touch(MatchState& s, const Event& e, FlowStep& r) {
    // The masks keep both indexes in 0..3, so an event left at its default of -1 reads as 3.
    const int ts = e.seat & 3, ti = e.token & 3;
    const bool highlighted = s.b_SelectionShown && s.Token(ts, ti).b_Selectable;
    r.touch = TouchTest(s, ts, ti, highlighted);
    if (r.touch == TouchBlock::None) StartMove(s, r, ts, ti);
    else r.acted = false;
}

void Skip(MatchState& s, const BoardData& board, FlowStep& r) {
    // Only the seat whose turn it is, played here, before it has rolled.
    const int seat = s.i_TurnNo;
    if (!s.b_CanRollDice || s.b_IsTokenMoving || s.b_GameOver || !s.seats.HumanRolls(seat) ||
        s.phase != TurnPhase::AwaitRoll) {
        r.acted = false;
        return;
    }
    // turnOwner still names the passing seat here, which lets PassOn report it as handedFrom and
    // restart the run of sixes.
    s.i_TurnNo = NextSeat(s.PLAYERS_SELECTED, seat);
    detail::UnselectAll(s);
    detail::ClearMoveFlags(s.Token(detail::kInstanceSeat, detail::kInstanceToken));
    s.b_IsTokenMoving = false;
    s.b_CanRollDice = true;
    r.effects |= effect::Skipped;
    s.phase = TurnPhase::AwaitRoll;
    PassOn(s, board, r);
}

}  // namespace flow_detail

FlowSeats MakeFlowSeats(ModeFlags mode, bool computerPlaysSeatZero) {
    FlowSeats f;
    const uint8_t zero = computerPlaysSeatZero ? 1 : 0;
    // Outside pass-and-play every seat but the player's decides by the strategy chain.
    f.decisionSeats = uint8_t((mode.VsLocalMode ? 0 : 0b1110) | zero);
    f.turnStarts = mode.VsComputer || computerPlaysSeatZero;
    f.rollSeats = f.turnStarts ? uint8_t(0b1110 | zero) : 0;
    f.humanSeat0 = mode.VsComputer;
    f.humanAnySeat = mode.VsLocalMode;
    return f;
}

FlowStep BeginMatch(MatchState& s) {
    FlowStep r;
    r.acted = true;
    s.phase = TurnPhase::AwaitRoll;
    s.turnOwner = int8_t(s.i_TurnNo);
    // Later computer rolls are queued by PassOn at a hand-over; the first turn has none before it.
    if (s.seats.rollSeats & 1) r.Then(FlowEvent::ComputerRoll);
    r.phase = s.phase;
    r.serial = s.turnSerial;
    return r;
}

}  // namespace tw::match
