// Driver command "seats": the match-search screen and the four seat panels.
#include "app/App.h"
#include "app/DriverCommands.h"
#include "opponents/PlayerManagerClass.h"
#include "opponents/playerTurnScript.h"
#include "platform/GameObject.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

using nlohmann::json;

// Answers with four entries whatever the match size, so the list can be indexed by seat number; a
// seat without a panel keeps the defaults set here.
TW_DRIVER_COMMAND("seats", [](const json&, App&) {
    PlayerManagerClass* m = PlayerManagerClass::instance;
    if (!m) throw DriverError("this scene has no seats");
    json seats = json::array();
    for (size_t s = 0; s < 4; ++s) {
        json j{{"seat", s}, {"panel", false}, {"name", ""}, {"picture", nullptr}, {"timer", false}, {"fill", 0}};
        // A list shorter than four and a null entry in it are treated alike: no panel.
        tw::GameObject* panel = s < m->playerTurnObject.size() ? m->playerTurnObject[s] : nullptr;
        if (panel) {
            j["panel"] = panel->activeInHierarchy();
            if (auto* seat = panel->Get<playerTurnScript>()) {
                if (seat->playerNameText) j["name"] = seat->playerNameText->text;
                // Index 0 is a real picture; a negative one leaves the null.
                if (seat->pictureIndex >= 0) j["picture"] = seat->pictureIndex;
                if (seat->prgressBar) {
                    // Read with activeSelf, while the panel uses activeInHierarchy, so the two
                    // flags may differ.
                    j["timer"] = seat->prgressBar->activeSelf();
                    if (auto* im = seat->prgressBar->Get<tw::UiImage>()) j["fill"] = im->fillAmount;
                }
            }
        }
        seats.push_back(j);
    }
    return json{{"searching", m->loadingPanel && m->loadingPanel->activeInHierarchy()}, {"seats", seats}};
});
