#pragma once
#include <utility>

#include "platform/Math.h"

// The reduced width:height ratio of a screen, e.g. 1080x1920 -> (9, 16).
class AspectRatioScript {
public:
    static tw::Vec2 GetAspectRatio(int x, int y);
    static tw::Vec2 GetAspectRatio(tw::Vec2 xy);
    static tw::Vec2 GetAspectRatio(int x, int y, bool debug);
    static tw::Vec2 GetAspectRatio(tw::Vec2 xy, bool debug);

    // True when the ratio equals w:h.
    static bool Is(tw::Vec2 ratio, float w, float h) { return ratio.x == w && ratio.y == h; }
};
