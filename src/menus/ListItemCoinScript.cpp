/*
 * Copies the row's strings into its labels at Start, so they must be filled in before then.
 */
#include "menus/ListItemCoinScript.h"

#include "platform/UiText.h"

void ListItemCoinScript::Start() {
    if (noText) noText->text = no;
    if (nameText) nameText->text = name;
    if (coinText) coinText->text = coin;
}
