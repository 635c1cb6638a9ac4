#pragma once
#include <functional>

#include "match/ComputerSeats.h"

// Plays the computer seats. The match's turn flow decides when: it refreshes the cell
// numbers the capture search reads and schedules the roll at each turn start, and asks
// for a decision 0.3 s after the roll's selection pass. This behaviour restarts the
// seat's timer bar at the turn start and answers the decision with the strategy chain
// (opponents/ComputerStrategies.h).
class ComputerAI : public ComputerSeats {
public:
    static ComputerAI* Instance;

    // Restarts the timer bar of a seat at its turn start. Set by the seat panels'
    // owner (PlayerManagerClass::StartPlayerTurnTimer) once it exists; empty until then.
    static std::function<void(int)> onTurnTimer;
    bool b_MovementDone = false;  // the last decision moved a token

    ~ComputerAI() override;
    void Awake() override;

    // ComputerSeats.
    // The turn start: its lines and the seat's timer bar.
    void TurnStarted(int seat) override;
    // The decision: the strategy chain's pick for the seat to move.
    int ChooseToken(const tw::match::MatchState& s, const tw::match::BoardData& board) override;
};
