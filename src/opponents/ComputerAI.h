#pragma once
#include <functional>

#include "platform/Component.h"

class TokenController;

// Plays the computer seats: at each turn start it refreshes the cell numbers the
// capture search reads and, for a computer seat, rolls 2 s later; 0.3 s after the
// roll's selection pass it runs the strategy chain (opponents/ComputerStrategies.h)
// and moves one token, or lets the turn pass.
class ComputerAI : public tw::Component {
public:
    static ComputerAI* Instance;

    // Restarts the timer bar of a seat at its turn start. Set by the seat panels'
    // owner (PlayerManagerClass::StartPlayerTurnTimer) once it exists; empty until then.
    static std::function<void(int)> onTurnTimer;
    // Seat 0 plays by the strategy chain too: it rolls 2 s after its turn start, and
    // its first turn of a match starts 2 s after the match starts. Off by default.
    static bool allSeatsComputer;

    bool b_MovementDone = false;

    static constexpr double kRollDelay = 2.0;

    ~ComputerAI() override;
    void Awake() override;

    // The turn start (called by the hand-over while VsComputer is set).
    void CalculateTokenCellPosition();
    void BotTurnSystem();
    void InvokeComputerRollDice();
    // The decision, 0.3 s after the selection pass of a computer seat's roll.
    void ComputerAIMovement();

    // The strategies, in chain order; each moves one token or nothing.
    void KillTokenAI();
    void MoveOutOfHome();
    void MoveToWinningPosition();
    void MoveTosafeToken();
    void MoveUnsafeToken();
    void RandomMove();

    // Whether seat acts by the chain (seats 1..3; seat 0 too with allSeatsComputer).
    static bool IsComputerSeat(int seat);

private:
    void MoveStep(int tokenIndex);
};
