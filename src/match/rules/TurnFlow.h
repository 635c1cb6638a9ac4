#pragma once
#include <array>
#include <cstdint>

#include "match/rules/BoardData.h"
#include "match/rules/MatchRules.h"
#include "match/rules/MatchState.h"

// The turn cycle as one function. From the match state and an event (a roll, a touch,
// a delayed step coming due, the computer's pick, the end of a walk) Advance returns
// the phase the turn is now in, the steps that follow after their delays, and the
// effects the view has to play. GameController schedules the follow-ups on the engine's
// clock and plays the effects; the core simulator runs the follow-ups back to back.
// The walk itself (one MoveCoins step per cell, the landing's captures) belongs to the
// tokens; its end comes back here as MoveComplete.
//
// A roll belongs to the seat that made it: every hand-over raises the turn serial, and
// a delayed step stamped with an earlier serial does nothing. The run of sixes starts
// again whenever the turn goes to another seat.
namespace tw::match {

enum class FlowEvent : uint8_t {
    HumanRoll,         // a touch on the dice, or seat 0's timer running out
    ComputerRoll,      // the computer's roll, 2 s after its seat's turn start
    SelectionPass,     // 0.5 s after a roll: home counts and the selection
    SelectionShown,    // 0.2 s after the selection pass: the highlight has grown, touches count
    TurnSkip,          // 0.21 s after a human seat's selection pass
    AutomaticMove,     // 0.3 s after a human seat's selection pass
    ComputerDecision,  // 0.3 s after a computer seat's selection pass; carries the chain's pick
    Touch,             // a touch on a token
    MoveComplete,      // a walk and its landing are over (after a capture's way home)
    ChangePosition,    // 0.1 s after a hand-over
    Skip,              // the player passes the turn before rolling
};
inline constexpr int kFlowEventCount = 11;

// The name the game gives the delayed call of an event ("M_Home_Count", "Turn_Skip"..).
const char* FlowEventName(FlowEvent e);

// Whether a step only has the view play something (the dice and the turn marker
// following a hand-over) and changes nothing in the state: a caller without a view
// may leave it out.
constexpr bool IsPresentationStep(FlowEvent e) { return e == FlowEvent::ChangePosition; }

// Whether an event is a delayed step of some turn (and so may be stale).
constexpr bool IsDelayedStep(FlowEvent e) {
    return e != FlowEvent::HumanRoll && e != FlowEvent::Touch && e != FlowEvent::MoveComplete &&
           e != FlowEvent::Skip;
}

struct Event {
    FlowEvent kind = FlowEvent::HumanRoll;
    int8_t seat = -1;     // Touch, MoveComplete: the token's seat
    int8_t token = -1;    // Touch, MoveComplete: its list index; ComputerDecision: the pick, -1 for none
    uint16_t serial = 0;  // delayed steps: the turn serial they were scheduled in
};

// What the view plays, as bits of FlowStep::effects.
namespace effect {
inline constexpr uint16_t Rolled = 1u << 0;            // dice sound and roll animation; FlowStep::value
inline constexpr uint16_t SelectionStarted = 1u << 1;  // the seat's tokens grow, the blocked ones shrink back
inline constexpr uint16_t MoveStarted = 1u << 2;       // the walk of (moveSeat, moveToken) starts
inline constexpr uint16_t MoveCompleted = 1u << 3;     // FlowStep::completed: placements, lock icon, lines
inline constexpr uint16_t WinnersSkipped = 1u << 4;    // finished seats passed over: every token to rest at once
inline constexpr uint16_t HandedOver = 1u << 5;        // the seat to move's board tokens onto their cells
inline constexpr uint16_t TurnStarted = 1u << 6;       // the computer side's turn start (timer bar, lines)
inline constexpr uint16_t PositionChanged = 1u << 7;   // markers off, dice to the seat, shared cells laid out
inline constexpr uint16_t Skipped = 1u << 8;           // the player passed: its tokens back to rest size
inline constexpr uint16_t TurnSkipped = 1u << 9;       // no token could move: the turn passed
}  // namespace effect

// The delay of a follow-up step, in seconds and in whole milliseconds (the delays of
// the turn cycle are whole milliseconds, which lets clock-free callers order them
// without floating point).
constexpr int FlowDelayMs(FlowEvent e) {
    switch (e) {
        case FlowEvent::SelectionPass: return 500;
        case FlowEvent::SelectionShown: return 200;
        case FlowEvent::TurnSkip: return 210;
        case FlowEvent::AutomaticMove: return 300;
        case FlowEvent::ComputerDecision: return 300;
        case FlowEvent::ChangePosition: return 100;
        case FlowEvent::ComputerRoll: return 2000;
        default: return 0;
    }
}
constexpr float FlowDelay(FlowEvent e) { return float(FlowDelayMs(e)) / 1000.0f; }

struct FlowStep {
    bool acted = false;  // false: refused by its gate, or a stale step of an earlier turn
    TurnPhase phase = TurnPhase::AwaitRoll;
    uint16_t effects = 0;
    uint16_t serial = 0;  // stamp for the follow-ups
    uint8_t count = 0;    // follow-ups in next, by rising delay (FlowDelay)
    std::array<FlowEvent, 3> next{};
    // The follow-ups that change the state (all but the presentation steps) and the last
    // of them, counted as they are added: a caller without a view takes the only one
    // without looking through next.
    uint8_t dues = 0;
    FlowEvent due{};
    int8_t value = 0;  // Rolled: the face shown
    // MoveStarted: (moveSeat, moveToken). They are written one at a time and read
    // together; kept apart so the compiler reads them one at a time too (a read that
    // spans two fresh writes cannot take its value from them and waits until both
    // are written out).
    int8_t moveSeat = -1;
    uint8_t skipped = 0;                         // WinnersSkipped: how many finished seats
    int8_t moveToken = -1;
    int8_t handedFrom = -1;                      // HandedOver: the seat whose turn it was before
    TouchBlock touch = TouchBlock::None;         // Touch: the first test the touch failed
    MoveCompleteResult completed;                // MoveCompleted

    bool Has(uint16_t e) const { return (effects & e) != 0; }
    TW_FLOW_INLINE void Then(FlowEvent kind) {
        next[count++] = kind;
        if (!IsPresentationStep(kind)) {
            ++dues;
            due = kind;
        }
    }
};

// Who plays which seat, from the mode and whether the computer plays seat 0 too.
FlowSeats MakeFlowSeats(ModeFlags mode, bool computerPlaysSeatZero);

// The match start: seat 0's first turn does not pass through a turn start; a
// computer-played seat 0 rolls 2 s after the start.
FlowStep BeginMatch(MatchState& s);

// Whether a computer decision due now needs the strategy chain's pick (the match goes
// on and the seat to move has not finished). When it does not, pass -1.
inline bool ComputerMustChoose(const MatchState& s) {
    return !s.b_GameOver && !s.b_PlayerWin[size_t(s.i_TurnNo & 3)];
}

// The turn cycle. `dice` is an index source for the rolls (see RollDice).
template <class Dice>
FlowStep Advance(MatchState& s, const BoardData& board, const Event& e, Dice&& dice);
// The same into a step the caller keeps (loops without a clock reuse one). With
// kView false the step carries only what a caller without a view reads (the effect
// bits, the roll, the move, the follow-ups and their stamp): what the view would play
// of a completed move, a skip or a refused touch is not filled in.
template <bool kView = true, class Dice>
void Advance(MatchState& s, const BoardData& board, const Event& e, Dice&& dice, FlowStep& out);

// A computer seat's whole roll in one call, for a caller without a view whose only
// pending step is this ComputerRoll (e), so that the roll's follow-ups would run next
// in their order: the roll, its selection pass, the decision with choose()'s pick
// (asked only when ComputerMustChoose), and for a pick the walk and landing,
// walk(seat, token) (the tokens' part, false when the token cannot move), then the
// move's completion and the hand-over. The state ends as Advance would leave it over
// the same steps; the step returned holds the union of their effects and the last
// step's follow-ups (kView false). A pick whose walk failed leaves MoveStarted without MoveCompleted.
template <class Dice, class Choose, class Walk>
FlowStep AdvanceComputerRoll(MatchState& s, const BoardData& board, const Event& e, Dice&& dice, Choose&& choose,
                             Walk&& walk);

// The follow-ups of steps for callers without a clock: a small queue kept in time
// order (ties in the order they were added), each stamped with its step's serial.
// Events are taken from the front; the queue empties itself when all are taken.
class FlowTimeline {
public:
    // The follow-ups of a step; `presentation`: also the steps only a view plays.
    void Add(const FlowStep& r, bool presentation = true) {
        for (int i = 0; i < r.count; ++i) {
            if (!presentation && IsPresentationStep(r.next[size_t(i)])) continue;
            Event e;
            e.kind = r.next[size_t(i)];
            e.serial = r.serial;
            AddEvent(e, FlowDelayMs(e.kind));
        }
    }
    // An event that carries its own data (a walk's end) after `delayMs` milliseconds.
    void AddEvent(const Event& e, int delayMs) {
        if (count_ == int(due_.size())) return;  // the turn cycle never has this many steps pending
        const int64_t at = now_ + delayMs;
        int i = count_;
        while (i > 0 && due_[size_t(i - 1)].at > at) {
            due_[size_t(i)] = due_[size_t(i - 1)];
            --i;
        }
        due_[size_t(i)] = Due{at, e};
        ++count_;
    }
    bool Empty() const { return head_ == count_; }
    double Now() const { return double(now_) / 1000.0; }
    // The earliest due event; the timeline's time moves to it.
    Event Pop() {
        const Due& d = due_[size_t(head_++)];
        now_ = d.at;
        const Event e = d.event;
        if (head_ == count_) head_ = count_ = 0;
        return e;
    }

private:
    struct Due {
        int64_t at;  // milliseconds
        Event event;
    };
    std::array<Due, 8> due_{};
    int head_ = 0;
    int count_ = 0;
    int64_t now_ = 0;
};

}  // namespace tw::match

#include "match/rules/TurnFlowInline.h"
