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
    if (s.seats.rollSeats & 1) r.Then(FlowEvent::ComputerRoll);
    r.phase = s.phase;
    r.serial = s.turnSerial;
    return r;
}

}  // namespace tw::match
