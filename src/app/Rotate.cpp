/*
 * Start copies the object's rotation into angle, and Update advances that copy and writes it back,
 * overwriting other changes.
 */
#include "app/Rotate.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

void Rotate::Start() { angle = gameObject()->localRotation; }

void Rotate::Update() {
    angle.y += 100.f * tw::Engine::Get().clock.deltaTime;
    gameObject()->localRotation = angle;
}
