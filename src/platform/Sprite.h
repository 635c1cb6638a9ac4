#pragma once
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"

namespace tw {

// A picture in the world, drawn `size` world units across at scale 1.
// World sprites draw by `order` (higher on top), then by hierarchy.
class Sprite : public Component {
public:
    Sprite() {
        runsEveryFrame = false;
        drawn = Drawn::Sprite;
    }
    Picture picture;
    Color color;
    int order = 0;
    bool raycastTarget = false;  // takes pointer hits (tokens, dice)
};

}  // namespace tw
