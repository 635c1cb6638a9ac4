/*
 * Answers from the stored switch once there is one, otherwise from the mode.
 */
#include "opponents/ChancesSettings.h"

#include "services/Services.h"

bool ChancesSettings::Enabled(bool globalMode) {
    if (!runAllowsPlayouts) return false;
    if (tw::Prefs::HasKey(kKey)) return tw::Prefs::GetInt(kKey) == 1;
    return !globalMode;
}

void ChancesSettings::Toggle() {
    // Uses the free modes' default: with nothing stored, the first toggle writes 0.
    tw::Prefs::SetInt(kKey, Enabled(false) ? 0 : 1);
    tw::Prefs::Save();
}

std::string ChancesSettings::SwitchText() { return Enabled(false) ? "On" : "Off"; }
