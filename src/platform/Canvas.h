#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace tw {

// Root of a UI tree. Children are laid out in reference units (portrait
// 1080x1920) and scaled to fit the screen; UI draws over the world.
class Canvas : public Component {
public:
    Canvas() { runsEveryFrame = false; }
    Vec2 referenceSize{1080, 1920};
    int sortOrder = 0;  // higher canvases draw on top
    // Lays out over the whole screen, the device's bottom strip included (overlays
    // such as ads); other canvases keep above the strip.
    bool fullScreen = false;
};

}  // namespace tw
