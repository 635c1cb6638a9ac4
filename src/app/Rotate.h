#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// Turns its object about the vertical axis at 100 degrees per second.
class Rotate : public tw::Component {
public:
    tw::Vec3 angle;
    void Start() override;
    void Update() override;
};
