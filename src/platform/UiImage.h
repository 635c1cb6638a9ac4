#pragma once
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

namespace tw {

// A UI picture filling its object's rectangle, with an optional fill amount.
class UiImage : public Component {
public:
    UiImage() {
        runsEveryFrame = false;
        drawn = Drawn::Image;
    }
    Picture picture;
    Color color;
    FillMode fill = FillMode::None;
    float fillAmount = 1;
    bool raycastTarget = true;  // blocks and takes pointer hits
};

}  // namespace tw
