#pragma once
#include "platform/Component.h"

// Fits its camera's drawing area to a 5:9 frame with bars.
class camerascalemanager : public tw::Component {
public:
    void Start() override;
    // The normalised area (x, y, w, h) for a screen.
    static void AreaFor(int width, int height, float& x, float& y, float& w, float& h);
};
