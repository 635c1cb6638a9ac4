#pragma once
#include <functional>

#include "platform/Component.h"

namespace tw {
class GameObject;
}

// The no-connection gate: other screens call InternetPopUpActive to show or hide
// the pop-up. The periodic test of the global modes comes with the connectivity monitor.
class CheckInternet : public tw::Component {
public:
    static CheckInternet* instane;
    static bool internetAvailabelStatus;
    static bool internetConnectionLow;
    tw::GameObject* internetPopup = nullptr;
    static bool isnetAvailable;
    // Set by the menu while it is open: hides its loading cover, and gives its
    // own no-connection panel for scenes without a gate.
    static std::function<void()> hideMenuLoadingCover;
    static std::function<tw::GameObject*()> menuInternetPanel;

    ~CheckInternet() override;
    void Awake() override;
    void Start() override;

    // Shows (true) or hides (false) the pop-up of the live gate, or the menu's
    // internetInfo_Panel when the scene has no gate.
    static void InternetPopUpActive(bool value);
    void CheckInternetLoading() {}
};
