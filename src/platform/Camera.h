#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace tw {

// Orthographic camera: `orthographicSize` is half the visible height in world
// units; `rect` is the normalised drawing area (x, y from the bottom-left, w, h).
class Camera : public Component {
public:
    Camera() { runsEveryFrame = false; }
    float orthographicSize = 5;
    float rectX = 0, rectY = 0, rectW = 1, rectH = 1;
    Color background = Color::Hex(0x1b2233);
};

}  // namespace tw
