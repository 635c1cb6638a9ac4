/*
 * Adds the step straight to the object's rotation, whatever the frame time.
 */
#include "app/Rotate_Shot_Button.h"

#include "platform/GameObject.h"

void Rotate_Shot_Button::Update() {
    auto& r = gameObject()->localRotation;
    r.x += a;
    r.y += b;
    r.z += c;
}
