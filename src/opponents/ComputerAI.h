#pragma once
#include <functional>

#include "match/ComputerSeats.h"

class TokenController;

// Plays the computer seats: at each turn start it refreshes the cell numbers the
// capture search reads and, for a computer seat, rolls 2 s later; 0.3 s after the
// roll's selection pass it runs the strategy chain (opponents/ComputerStrategies.h)
// and moves one token, or lets the turn pass.
class ComputerAI : public ComputerSeats {
public:
    static ComputerAI* Instance;

    // Restarts the timer bar of a seat at its turn start. Set by the seat panels'
    // owner (PlayerManagerClass::StartPlayerTurnTimer) once it exists; empty until then.
    static std::function<void(int)> onTurnTimer;

    bool b_MovementDone = false;

    ~ComputerAI() override;
    void Awake() override;

    // The turn start (called by the hand-over while VsComputer is set).
    void CalculateTokenCellPosition() override;
    void BotTurnSystem();
    void InvokeComputerRollDice() override;
    // The decision, 0.3 s after the selection pass of a computer seat's roll.
    void ComputerAIMovement() override;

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
