/*
 * Copies the row's strings into its labels at Start; the games-played count goes to coinText.
 */
#include "menus/ListItemGamePlayedScript.h"

#include "platform/UiText.h"

void ListItemGamePlayedScript::Start() {
    if (noText) noText->text = no;
    if (nameText) nameText->text = name;
    if (coinText) coinText->text = gameplay;
}
