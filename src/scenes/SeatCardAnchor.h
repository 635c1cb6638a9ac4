#pragma once
// Keeps a canvas card under a point of the board's world: the seat cards of the
// square boards hang under their homes, whatever the camera size and the screen.
#include "platform/Component.h"
#include "platform/Math.h"

class SeatCardAnchor : public tw::Component {
public:
    tw::Vec2 worldTop{};  // the world point the card's top middle stays at
    float cardHeight = 0;  // canvas units

    void Start() override { Place(); }
    void LateUpdate() override;

private:
    void Place();
    float placedFor_[4] = {-1, -1, -1, -1};  // camera size, screen width, scene height, camera height share
};
