#pragma once
// The turn flow's definition, in a header so the simulator's loop inlines it.
// Included by TurnFlow.h only.

namespace tw::match {
namespace flow_detail {

template <class Dice>
TW_FLOW_INLINE void Roll(MatchState& s, FlowStep& r, Dice&& dice) {
    r.value = int8_t(RollDice(s, dice));
    r.effects |= effect::Rolled;
    s.phase = TurnPhase::Rolled;
    r.Then(FlowEvent::SelectionPass);
}

TW_FLOW_INLINE void StartMove(MatchState& s, FlowStep& r, int seat, int token) {
    BeginMove(s, seat, token);
    r.effects |= effect::MoveStarted;
    r.moveSeat = int8_t(seat);
    r.moveToken = int8_t(token);
    s.phase = TurnPhase::Moving;
}

// SkipWinner, then InvokeCellNo for the seat it leaves the turn with.
TW_FLOW_INLINE void PassOn(MatchState& s, const BoardData& board, FlowStep& r) {
    const SkipWinnerResult w = SkipWinner(s);
    if (w.skipped) {
        r.effects |= effect::WinnersSkipped;
        r.skipped = w.skipped;
    }
    if (!w.handOver) return;
    const int seat = s.i_TurnNo;
    r.effects |= effect::HandedOver;
    r.handedFrom = s.turnOwner;
    ++s.turnSerial;
    // A new seat's run of sixes starts from nothing, whatever the seat before it rolled.
    if (seat != s.turnOwner) {
        s.i_IdenticalDiceValueCount = 0;
        s.turnOwner = int8_t(seat);
    }
    s.b_SelectionShown = false;
    s.phase = TurnPhase::AwaitRoll;
    r.Then(FlowEvent::ChangePosition);
    if (s.seats.turnStarts) {
        if (s.seats.movesOnlyByFlow) RefreshSeatCellNo(s, board, r.handedFrom);
        else RefreshTokenCellNo(s, board);
        r.effects |= effect::TurnStarted;
        if ((s.seats.rollSeats >> seat & 1) && !s.b_PlayerWin[size_t(seat)])
            r.Then(FlowEvent::ComputerRoll);
    }
}

// Turn_Skip: passes only when none of the seat's tokens is selectable.
TW_FLOW_INLINE void TurnSkip(MatchState& s, const BoardData& board, FlowStep& r) {
    if (!Turn_Skip(s)) return;
    r.effects |= effect::TurnSkipped;
    s.phase = TurnPhase::AwaitRoll;
    PassOn(s, board, r);
}

// The selection pass of the roll of `seat` (the seat to move).
TW_FLOW_INLINE void Selection(MatchState& s, FlowStep& r, int seat) {
    s.b_SelectionShown = false;
    SelectionPass(s);
    r.effects |= effect::SelectionStarted;
    s.phase = TurnPhase::Choosing;
    if (s.seats.decisionSeats >> seat & 1) {
        // The computer's own tokens never take a touch: no highlight to wait for.
        r.Then(FlowEvent::ComputerDecision);
    } else {
        r.Then(FlowEvent::SelectionShown);
        r.Then(FlowEvent::TurnSkip);
        r.Then(FlowEvent::AutomaticMove);
    }
    CheckWinLockForToken(s);
}

// The computer's decision for `seat` (the seat to move): its pick moves, none passes.
TW_FLOW_INLINE void Decision(MatchState& s, const BoardData& board, FlowStep& r, int seat, int token) {
    if (s.b_GameOver) return;  // no move and no turn pass after the end
    if (!s.b_PlayerWin[size_t(seat)] && token >= 0 && token < kTokensPerSeat)
        StartMove(s, r, seat, token);
    else
        TurnSkip(s, board, r);
}

// The end of the walk of (seat, token): the move's completion and the hand-over.
template <bool kView>
TW_FLOW_INLINE void Complete(MatchState& s, const BoardData& board, FlowStep& r, int seat, int token) {
    if constexpr (kView) r.completed = OnMoveComplete(s, seat, token);
    else OnMoveComplete(s, seat, token);
    r.effects |= effect::MoveCompleted;
    s.b_SelectionShown = false;
    s.phase = TurnPhase::AwaitRoll;
    PassOn(s, board, r);
}

// The steps only a player's seat takes, kept out of line so the loop of a game
// without players stays small (TurnFlow.cpp).
void AutomaticMove(MatchState& s, FlowStep& r);
void Touch(MatchState& s, const Event& e, FlowStep& r);
void Skip(MatchState& s, const BoardData& board, FlowStep& r);

}  // namespace flow_detail

template <bool kView, class Dice>
TW_FLOW_INLINE void Advance(MatchState& s, const BoardData& board, const Event& e, Dice&& dice, FlowStep& r) {
    // Only the header is reset: the other fields are read under their effect bits.
    r.acted = false;
    r.effects = 0;
    r.count = 0;
    r.dues = 0;
    if constexpr (kView) r.touch = TouchBlock::None;
    if (IsDelayedStep(e.kind) && e.serial != s.turnSerial) {
        r.phase = s.phase;
        r.serial = s.turnSerial;
        return;
    }
    r.acted = true;
    const int seat = s.i_TurnNo;
    switch (e.kind) {
        case FlowEvent::HumanRoll:
            if (!s.b_CanRollDice || s.b_IsTokenMoving || !s.seats.HumanRolls(seat)) {
                r.acted = false;
                break;
            }
            s.b_CanRollDice = false;
            flow_detail::Roll(s, r, dice);
            break;
        case FlowEvent::ComputerRoll:
            // Seat 0 rolls by touch unless the computer plays it; a computer roll
            // leaves b_CanRollDice set, which keeps the human's touches out.
            if (seat == 0 && !(s.seats.decisionSeats & 1)) {
                r.acted = false;
                break;
            }
            flow_detail::Roll(s, r, dice);
            break;
        case FlowEvent::SelectionPass:
            flow_detail::Selection(s, r, seat);
            break;
        case FlowEvent::SelectionShown:
            s.b_SelectionShown = true;
            break;
        case FlowEvent::TurnSkip:
            flow_detail::TurnSkip(s, board, r);
            break;
        case FlowEvent::AutomaticMove:
            flow_detail::AutomaticMove(s, r);
            break;
        case FlowEvent::ComputerDecision:
            flow_detail::Decision(s, board, r, seat, e.token);
            break;
        case FlowEvent::Touch:
            flow_detail::Touch(s, e, r);
            break;
        case FlowEvent::MoveComplete:
            flow_detail::Complete<kView>(s, board, r, e.seat & 3, e.token & 3);
            break;
        case FlowEvent::ChangePosition:
            r.effects |= effect::PositionChanged;  // presentation only: the state stays as it is
            break;
        case FlowEvent::Skip:
            flow_detail::Skip(s, board, r);
            break;
    }
    r.phase = s.phase;
    r.serial = s.turnSerial;
}

template <class Dice, class Choose, class Walk>
TW_FLOW_INLINE FlowStep AdvanceComputerRoll(MatchState& s, const BoardData& board, const Event& e, Dice&& dice,
                                            Choose&& choose, Walk&& walk) {
    FlowStep r;
    const int seat = s.i_TurnNo;
    // Steps the roll would not lead through a decision take the general way.
    if (e.kind != FlowEvent::ComputerRoll || e.serial != s.turnSerial || !(s.seats.decisionSeats >> seat & 1)) {
        Advance</*kView=*/false>(s, board, e, dice, r);
        return r;
    }
    r.acted = true;
    flow_detail::Roll(s, r, dice);
    r.count = 0;
    r.dues = 0;
    flow_detail::Selection(s, r, seat);
    r.count = 0;
    r.dues = 0;
    flow_detail::Decision(s, board, r, seat, ComputerMustChoose(s) ? choose() : -1);
    // A pick whose walk cannot start leaves the flow waiting for a walk that never ends.
    if ((r.effects & effect::MoveStarted) && walk(int(r.moveSeat), int(r.moveToken)))
        flow_detail::Complete</*kView=*/false>(s, board, r, r.moveSeat, r.moveToken);
    r.phase = s.phase;
    r.serial = s.turnSerial;
    return r;
}

template <class Dice>
inline FlowStep Advance(MatchState& s, const BoardData& board, const Event& e, Dice&& dice) {
    FlowStep r;
    Advance(s, board, e, dice, r);
    return r;
}

}  // namespace tw::match
