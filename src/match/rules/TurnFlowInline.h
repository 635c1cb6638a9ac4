#pragma once
// The turn flow's definition, in a header so the simulator's loop inlines it.
// Included by TurnFlow.h only.

namespace tw::match {
namespace flow_detail {

template <class Dice>
inline void Roll(MatchState& s, FlowStep& r, Dice&& dice) {
    r.value = int8_t(RollDice(s, dice));
    r.effects |= effect::Rolled;
    s.phase = TurnPhase::Rolled;
    r.Then(FlowEvent::SelectionPass);
}

inline void StartMove(MatchState& s, FlowStep& r, int seat, int token) {
    BeginMove(s, seat, token);
    r.effects |= effect::MoveStarted;
    r.moveSeat = int8_t(seat);
    r.moveToken = int8_t(token);
    s.phase = TurnPhase::Moving;
}

// SkipWinner, then InvokeCellNo for the seat it leaves the turn with.
inline void PassOn(MatchState& s, const BoardData& board, FlowStep& r) {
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
        RefreshTokenCellNo(s, board);
        r.effects |= effect::TurnStarted;
        if ((s.seats.rollSeats >> seat & 1) && !s.b_PlayerWin[size_t(seat)])
            r.Then(FlowEvent::ComputerRoll);
    }
}

// Turn_Skip: passes only when none of the seat's tokens is selectable.
inline void TurnSkip(MatchState& s, const BoardData& board, FlowStep& r) {
    if (!Turn_Skip(s)) return;
    r.effects |= effect::TurnSkipped;
    s.phase = TurnPhase::AwaitRoll;
    PassOn(s, board, r);
}

}  // namespace flow_detail

template <class Dice>
[[gnu::always_inline]] inline FlowStep Advance(MatchState& s, const BoardData& board, const Event& e, Dice&& dice) {
    FlowStep r;
    if (IsDelayedStep(e.kind) && e.serial != s.turnSerial) {
        r.phase = s.phase;
        r.serial = s.turnSerial;
        return r;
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
            break;
        case FlowEvent::SelectionShown:
            s.b_SelectionShown = true;
            break;
        case FlowEvent::TurnSkip:
            flow_detail::TurnSkip(s, board, r);
            break;
        case FlowEvent::AutomaticMove: {
            // A touch may have started the walk already (tokens take touches from 0.2 s).
            if (s.b_IsTokenMoving) break;
            const int pick = AutomaticMovementPick(s);
            if (pick >= 0) flow_detail::StartMove(s, r, seat, pick);
            break;
        }
        case FlowEvent::ComputerDecision:
            if (s.b_GameOver) break;  // no move and no turn pass after the end
            if (!s.b_PlayerWin[size_t(seat)] && e.token >= 0 && e.token < kTokensPerSeat)
                flow_detail::StartMove(s, r, seat, e.token);
            else
                flow_detail::TurnSkip(s, board, r);
            break;
        case FlowEvent::Touch: {
            const int ts = e.seat & 3, ti = e.token & 3;
            const bool highlighted = s.b_SelectionShown && s.Token(ts, ti).b_Selectable;
            r.touch = TouchTest(s, ts, ti, highlighted);
            if (r.touch == TouchBlock::None) flow_detail::StartMove(s, r, ts, ti);
            else r.acted = false;
            break;
        }
        case FlowEvent::MoveComplete:
            r.completed = OnMoveComplete(s, e.seat & 3, e.token & 3);
            r.effects |= effect::MoveCompleted;
            s.b_SelectionShown = false;
            s.phase = TurnPhase::AwaitRoll;
            flow_detail::PassOn(s, board, r);
            break;
        case FlowEvent::ChangePosition:
            r.effects |= effect::PositionChanged;  // presentation only: the state stays as it is
            break;
        case FlowEvent::Skip:
            // Only the seat whose turn it is, played here, before it has rolled.
            if (!s.b_CanRollDice || s.b_IsTokenMoving || s.b_GameOver || !s.seats.HumanRolls(seat) ||
                s.phase != TurnPhase::AwaitRoll) {
                r.acted = false;
                break;
            }
            s.i_TurnNo = NextSeat(s.PLAYERS_SELECTED, seat);
            detail::UnselectAll(s);
            detail::ClearMoveFlags(s.Token(detail::kInstanceSeat, detail::kInstanceToken));
            s.b_IsTokenMoving = false;
            s.b_CanRollDice = true;
            r.effects |= effect::Skipped;
            s.phase = TurnPhase::AwaitRoll;
            flow_detail::PassOn(s, board, r);
            break;
    }
    r.phase = s.phase;
    r.serial = s.turnSerial;
    return r;
}

}  // namespace tw::match
