/*
 * Copies the stored User_Name_String preference into the label once, at Start.
 */
#include "menus/Name_Script.h"

#include "services/Services.h"
#include "platform/UiText.h"

void Name_Script::Start() {
    if (UserName) UserName->text = tw::Prefs::GetString("User_Name_String");
}
