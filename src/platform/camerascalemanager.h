#pragma once
#include "platform/Component.h"

// Fits its camera's drawing area to a 5:9 frame with bars, in the part of the
// screen left to the scene; it follows the screen when its size or the device's
// bottom strip changes.
class camerascalemanager : public tw::Component {
public:
    camerascalemanager() { looksOnly = true; }  // the camera's area follows the screen
    void Start() override;
    void Update() override;
    // The normalised area (x, y, w, h) for a screen.
    static void AreaFor(int width, int height, float& x, float& y, float& w, float& h);

private:
    void Fit();
    int fittedW_ = -1, fittedH_ = -1;
};
