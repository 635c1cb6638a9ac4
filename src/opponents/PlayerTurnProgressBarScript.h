#pragma once
#include "platform/Component.h"

namespace tw {
class UiImage;
}

// A seat's timer bar: full when shown, it drains by `speed` units per second of
// frame time, checked every 0.05 s. When seat 0's bar runs out the dice is
// rolled for the player.
class PlayerTurnProgressBarScript : public tw::Component {
public:
    tw::UiImage* imageProgress = nullptr;
    float progress = 100;
    float speed = 30;

    void OnEnable() override;
    tw::Routine StartTimer();

    // The roll for the player when seat 0's time is up (the match controller's dice touch).
    static void (*rollForPlayer)();
    // The seat whose turn it is (-1 when no match runs).
    static int (*seatToMove)();
};
