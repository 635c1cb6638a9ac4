/*
 * Turns the device's reachability into shared flags and a pop-up. Both the periodic loop and
 * outside callers end in InternetPopUpActive, which finds the panel to use.
 */
#include "online/net/CheckInternet.h"

#include "match/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

// The menus' panel tween length, so the pop-up moves like every other panel.
constexpr double kPopupSeconds = 0.3;

CheckInternet* CheckInternet::instane = nullptr;
bool CheckInternet::internetAvailabelStatus = false;
bool CheckInternet::internetConnectionLow = false;
bool CheckInternet::isnetAvailable = false;
std::function<void()> CheckInternet::hideMenuLoadingCover;
std::function<tw::GameObject*()> CheckInternet::menuInternetPanel;

CheckInternet::~CheckInternet() {
    if (instane == this) instane = nullptr;
}

void CheckInternet::Awake() { instane = this; }

void CheckInternet::Start() {
    instane = this;
    const GameManager& gm = GameManager::Flags();
    if (gm.GlobalOneOnOne || gm.GlobalFourPlayer) StartCoroutine(PeriodicTest());
}

void CheckInternet::InternetPopUpActive(bool value) {
    auto& engine = tw::Engine::Get();
    // The cover is hidden for either value.
    if (engine.activeSceneName() == "SignUpLoginScene" && hideMenuLoadingCover) hideMenuLoadingCover();
    tw::Log::Write(std::string("Net : ") + (value ? "True" : "False"));

    tw::GameObject* popup = instane ? instane->internetPopup : nullptr;
    // The live gate's own pop-up comes first; the menu's panel serves when there is no gate or it
    // has no pop-up set.
    if (!popup && menuInternetPanel) popup = menuInternetPanel();
    if (!popup) return;
    popup->SetActive(value);
    // The scale returns to 0 on hiding, so the next showing grows from nothing.
    engine.tweens.Scale(popup, value ? tw::Vec3{1, 1, 1} : tw::Vec3{0, 0, 0}, kPopupSeconds, tw::Ease::InBack);
}

void CheckInternet::CheckInternetTest() { StartCoroutine(ReachabilityTest()); }

tw::Routine CheckInternet::ReachabilityTest() {
    const bool reachable = tw::Engine::Get().device.reachability != tw::Reachability::None;
    // internetConnectionLow is the inverse of the other two flags: with no connection it is true
    // and they are false.
    internetConnectionLow = !reachable;
    internetAvailabelStatus = reachable;
    isnetAvailable = reachable;
    InternetPopUpActive(!reachable);
    co_await tw::WaitForSeconds(0);
}

tw::Routine CheckInternet::PeriodicTest() {
    for (;;) {
        // Testing before waiting puts the first test at the start, then one after each wait of
        // kTestPeriod.
        CheckInternetTest();
        co_await tw::WaitForSeconds(kTestPeriod);
    }
}
