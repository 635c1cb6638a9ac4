#pragma once
#include <functional>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace tw {
class GameObject;
}

// The no-connection gate: other screens call InternetPopUpActive to show or hide
// the pop-up, and in the two global modes the gate tests reachability when its
// scene starts and every 5 s after, showing or hiding the pop-up by itself.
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

    // Seconds between the periodic tests of the global modes.
    static constexpr double kTestPeriod = 5.0;

    ~CheckInternet() override;
    void Awake() override;
    void Start() override;

    // Shows (true) or hides (false) the pop-up of the live gate, or the menu's
    // internetInfo_Panel when the scene has no gate.
    static void InternetPopUpActive(bool value);
    // One reachability test: records the outcome and shows or hides the pop-up.
    void CheckInternetTest();
    void CheckInternetLoading() {}

private:
    tw::Routine ReachabilityTest();
    tw::Routine PeriodicTest();
};
