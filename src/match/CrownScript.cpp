/*
 * Publishes the crown holder on Awake and withdraws it on destruction.
 */
#include "match/CrownScript.h"

CrownScript* CrownScript::Instance = nullptr;

CrownScript::~CrownScript() {
    if (Instance == this) Instance = nullptr;
}

void CrownScript::Awake() { Instance = this; }
