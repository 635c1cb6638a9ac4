#pragma once
#include "platform/Component.h"

// The loading spinner: turns clockwise at 100 degrees per second of smoothed frame time.
class LoadingAnimationScript : public tw::Component {
public:
    LoadingAnimationScript() { looksOnly = true; }
    void Update() override;
};
