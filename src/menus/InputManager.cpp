/*
 * Ties the four name fields to their stored names and decides whether the play button shows. Start
 * loads the fields; after that each edit runs OnValueChange, which saves the name and then checks
 * the fields that the selected player count needs.
 */
#include "menus/InputManager.h"

#include <string>

#include "menus/SelectNameAndColorScript.h"
#include "platform/GameObject.h"
#include "services/Services.h"
#include "platform/UiInput.h"

namespace {
std::string KeyFor(int playerNo) { return "PLAYER" + std::to_string(playerNo) + "_NAME"; }
}  // namespace

tw::UiInput* InputManager::Field(int playerNo) const {
    switch (playerNo) {
        case 1: return Player1;
        case 2: return Player2;
        case 3: return Player3;
        case 4: return Player4;
    }
    return nullptr;
}

bool InputManager::LongEnough(int playerNo) const {
    const tw::UiInput* f = Field(playerNo);
    return f && tw::UiInput::CountCharacters(f->text) >= kMinNameLength;
}

void InputManager::Start() {
    for (int n = 1; n <= 4; ++n)
        if (tw::UiInput* f = Field(n)) f->SetTextWithoutNotify(tw::Prefs::GetString(KeyFor(n)));
}

void InputManager::OnValueChange(int PlayerNo) {
    tw::UiInput* f = Field(PlayerNo);
    if (!f) return;
    // A shorter text is not saved, so the last name that was long enough stays stored.
    if (tw::UiInput::CountCharacters(f->text) > kMinNameLength - 1) tw::Prefs::SetString(KeyFor(PlayerNo), f->text);

    SelectNameAndColorScript* panel = SelectNameAndColorScript::Instance;
    if (!panel || !panel->Btn_Play) return;
    bool show;
    switch (tw::Prefs::GetInt("PLAYERS_SELECTED")) {
        case 4: show = LongEnough(1) && LongEnough(2) && LongEnough(3) && LongEnough(4); break;
        case 3: show = LongEnough(1) && LongEnough(2) && LongEnough(3); break;
        // Two players use fields 1 and 3, so field 2 is not checked here.
        case 2: show = LongEnough(1) && LongEnough(3); break;
        // Any other player count leaves the button as it was.
        default: return;
    }
    panel->Btn_Play->SetActive(show);
}
