#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace tw {

// A pressable control. Clicks reach the listeners only while it is interactable.
// Every button shares one feedback: while a finger holds it, it is drawn a little
// smaller and darker (its own scale is left alone, so tweens and rules never see
// it); a non-interactable button is drawn greyed and faded.
class UiButton : public Component {
public:
    static constexpr float kHeldScale = 0.95f;
    static constexpr float kHeldShade = 0.82f;  // colour factor while held

    UiButton() { runsEveryFrame = false; }
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void Click() {
        if (!interactable) return;
        auto listeners = onClick;  // a listener may reload the scene
        for (auto& fn : listeners) fn();
    }
    // Whether a press is holding this button down right now.
    bool Held() const { return held_ && interactable; }

    // The colour a picture or text of this button is drawn with. `face` is the
    // button's own background, which greys out when the button is disabled.
    Color Tint(Color c, bool face) const {
        if (!interactable) {
            if (face) {
                const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
                c = {c.r + (grey - c.r) * 0.75f, c.g + (grey - c.g) * 0.75f, c.b + (grey - c.b) * 0.75f, c.a * 0.55f};
            } else {
                c.a *= 0.5f;
            }
            return c;
        }
        if (held_) c = {c.r * kHeldShade, c.g * kHeldShade, c.b * kHeldShade, c.a};
        return c;
    }

    bool HandlesPointer() const override { return true; }
    void OnPointerDown() override { held_ = true; }
    void OnPointerUp() override { held_ = false; }
    void OnPointerClick() override { Click(); }
    void OnDisable() override { held_ = false; }

private:
    bool held_ = false;
};

}  // namespace tw
