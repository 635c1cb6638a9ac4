#pragma once
#include "platform/Component.h"

// Turns its object by a fixed step (a, b, c degrees) every frame.
class Rotate_Shot_Button : public tw::Component {
public:
    float a = 0, b = 0, c = 0;
    void Update() override;
};
