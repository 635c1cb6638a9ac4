#pragma once
#include "platform/Component.h"

// The start-up scene's script: keeps the screen awake, sizes the camera, counts
// launches, writes the first-run defaults and opens the menu 0.1 s later.
class Loader : public tw::Component {
public:
    void Start() override;
    void LoadMainMenu();

    // Camera size for a screen ratio on the start-up screen.
    static float CameraSizeFor(int width, int height);
};
