/*
 * Drags the content along with the pointer. A press records the starting point; each Update then
 * moves the content by the pointer's step since the last one, until the button is up.
 */
#include "platform/UiScroll.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace tw {

void UiScroll::OnPointerDown() {
    dragging = true;
    lastPointer_ = Engine::Get().input.pointerPosition();
}

void UiScroll::Update() {
    auto& in = Engine::Get().input;
    if (!dragging) return;
    // Polling the button ends the drag wherever the pointer is released.
    if (!in.GetMouseButton()) { dragging = false; return; }
    const Vec2 p = in.pointerPosition();
    if (content) {
        // Pixels back to canvas units.
        float k = 1;
        for (GameObject* o = gameObject(); o; o = o->parent())
            if (auto* cv = o->Get<Canvas>()) {
                auto& d = Engine::Get().device;
                // The smaller ratio is the canvas scale: a 540x960 screen over a 1080x1920
                // reference gives 0.5, so 10 pixels move the content 20 units at scale 1.
                k = std::min(float(d.screenWidth) / cv->referenceSize.x, float(d.screenHeight) / cv->referenceSize.y);
                break;
            }
        const float sx = gameObject()->lossyScale().x, sy = gameObject()->lossyScale().y;
        if (horizontal && k > 0 && sx != 0) content->localPosition.x += (p.x - lastPointer_.x) / (k * sx);
        // Subtracted because pointer y and local y run in opposite directions.
        if (vertical && k > 0 && sy != 0) content->localPosition.y -= (p.y - lastPointer_.y) / (k * sy);
    }
    lastPointer_ = p;
}

}  // namespace tw
