#pragma once
#include "platform/Component.h"

namespace tw {
class GameObject;
class UiText;
}  // namespace tw

// The desktop Facebook sign-in screen: while the platform shows a code it
// covers the game with the address to open and the short code to enter, the
// time left and a cancel button. It appears and goes at once: game time
// stands still behind it.
class FacebookLoginScreen : public tw::Component {
public:
    tw::GameObject* panel = nullptr;
    tw::UiText* txtAddress = nullptr;
    tw::UiText* txtCode = nullptr;
    tw::UiText* txtWaiting = nullptr;

    void Start() override;
    void Update() override;
    // The cancel button.
    void Cancel();

private:
    bool shown_ = false;
    void Show(bool shown);
};
