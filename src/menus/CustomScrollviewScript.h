#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace tw {
class GameObject;
}

// Pages the five-page carousel of a global board panel. Dragging moves the content
// freely while the finger is down (the scroll view's own work); on release it glides
// back to the page the arrow buttons chose.
class CustomScrollviewScript : public tw::Component {
public:
    static CustomScrollviewScript* instance;

    tw::GameObject* gametypeView = nullptr;  // the content; its local position is the anchored position
    int32_t counterCheck = 0;                // current page, 0..4
    tw::GameObject* previousBtn = nullptr;
    tw::GameObject* nextButton = nullptr;
    bool _lerp = false;                      // snapping to the current page is on

    static constexpr int kPages = 5;
    static constexpr float kPageWidth = 812;
    static constexpr float kContentY = 603;
    static constexpr float kSnapRate = 10;      // per second
    static constexpr float kSnapStepMax = 0.5f; // per frame

    ~CustomScrollviewScript() override;
    void Awake() override;
    void LateUpdate() override;

    void PreviousBtnClick();
    void NextBtnClick();
    void ResetScrollView();
    void CloseButton(tw::GameObject* btn);
    void OpenButton(tw::GameObject* btn);
};
