#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"

namespace tw {

// A pressable control. Clicks reach the listeners only while it is interactable;
// a non-interactable button is drawn dimmed.
class UiButton : public Component {
public:
    UiButton() { runsEveryFrame = false; }
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void Click() {
        if (!interactable) return;
        auto listeners = onClick;  // a listener may reload the scene
        for (auto& fn : listeners) fn();
    }

    bool HandlesPointer() const override { return true; }
    void OnPointerClick() override { Click(); }
};

}  // namespace tw
