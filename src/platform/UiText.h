#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

namespace tw {

// A text label in its object's rectangle. Long texts shrink, then are cut with an
// ellipsis, so they never spill out of their box.
class UiText : public Component {
public:
    UiText() {
        runsEveryFrame = false;
        drawn = Drawn::Text;
    }
    std::string text;
    float fontSize = 48;  // in the units of its space (canvas units or world units)
    Color color{1, 1, 1, 1};
    bool bold = false;
    TextAlign align = TextAlign::Center;
    bool shrinkToFit = true;
    bool wrap = false;
    bool raycastTarget = false;
    int worldOrder = 0;  // a text in the world is drawn among the sprites by this order
};

}  // namespace tw
