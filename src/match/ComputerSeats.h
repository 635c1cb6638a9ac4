#pragma once
#include "platform/Component.h"

// The computer player as the match sees it. The match only starts its work at
// the right moments; the player itself (with its strategies) lives in a layer
// above and registers here when it wakes.
class ComputerSeats : public tw::Component {
public:
    // The computer player of the open match scene, or null.
    static ComputerSeats* Driver;
    // Seat 0 plays by the strategy chain too: it rolls 2 s after its turn start, and
    // its first turn of a match starts 2 s after the match starts. Off by default.
    static bool allSeatsComputer;
    static constexpr double kRollDelay = 2.0;

    ~ComputerSeats() override;

    // The turn start (called by the hand-over while VsComputer is set).
    virtual void CalculateTokenCellPosition() = 0;
    virtual void InvokeComputerRollDice() = 0;
    // The decision, 0.3 s after the selection pass of a computer seat's roll.
    virtual void ComputerAIMovement() = 0;
};
