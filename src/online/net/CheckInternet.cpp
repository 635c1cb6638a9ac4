#include "online/net/CheckInternet.h"

#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

CheckInternet* CheckInternet::instane = nullptr;
bool CheckInternet::internetAvailabelStatus = false;
bool CheckInternet::internetConnectionLow = false;
bool CheckInternet::isnetAvailable = false;

CheckInternet::~CheckInternet() {
    if (instane == this) instane = nullptr;
}

void CheckInternet::Awake() { instane = this; }
void CheckInternet::Start() { instane = this; }

void CheckInternet::InternetPopUpActive(bool value) {
    auto& engine = tw::Engine::Get();
    if (engine.activeSceneName() == "SignUpLoginScene" && MainMenu::Instance)
        panel::SetNow(MainMenu::Instance->loadingPanel, 0);
    tw::Log::Write(std::string("Net : ") + (value ? "True" : "False"));

    tw::GameObject* popup = instane ? instane->internetPopup : nullptr;
    if (!popup && MainMenu::Instance) popup = MainMenu::Instance->internetInfo_Panel;
    if (!popup) return;
    popup->SetActive(value);
    engine.tweens.Scale(popup, value ? tw::Vec3{1, 1, 1} : tw::Vec3{0, 0, 0}, panel::kSeconds, tw::Ease::InBack);
}
