/*
 * Subtracts from z in proportion to frame time, so speed ignores frame rate.
 */
#include "platform/LoadingAnimationScript.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

void LoadingAnimationScript::Update() {
    gameObject()->localRotation.z += -100.f * tw::Engine::Get().clock.smoothDeltaTime;
}
