/*
 * Publishes the names panel's single instance and handles its back button, which plays a click and
 * swaps this panel for the local board panel through MainMenu.
 */
#include "menus/SelectNameAndColorScript.h"

#include "match/SoundHandler.h"
#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"

SelectNameAndColorScript* SelectNameAndColorScript::Instance = nullptr;

SelectNameAndColorScript::~SelectNameAndColorScript() {
    // A newer panel may already have registered itself, so only the current holder clears the
    // pointer.
    if (Instance == this) Instance = nullptr;
}

void SelectNameAndColorScript::Awake() { Instance = this; }

void SelectNameAndColorScript::OnClickBack() {
    // The switch mutes the source itself; this button does not read it.
    if (SoundHandler::Instance) SoundHandler::Instance->Button_Sound.Play();
    if (MainMenu* menu = MainMenu::Instance) {
        panel::Hide(menu->P_NameColorSelection);
        panel::Show(menu->P_BoardSelection);
    }
}
