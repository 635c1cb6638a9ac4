#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace tw {

class GameObject;

// A scroll view: dragging inside it moves `content` along the allowed axes while
// the pointer is down. Children outside its rectangle are clipped.
class UiScroll : public Component {
public:
    GameObject* content = nullptr;
    bool horizontal = true;
    bool vertical = false;
    bool dragging = false;

    bool HandlesPointer() const override { return true; }
    void OnPointerDown() override;
    void Update() override;

private:
    Vec2 lastPointer_;
};

}  // namespace tw
