#include "scenes/SeatCardAnchor.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void SeatCardAnchor::LateUpdate() {
    // Only a new camera size or screen moves the card; compare before touching it.
    const auto& e = tw::Engine::Get();
    const tw::Camera* cam = e.mainCamera();
    if (!cam) return;
    const float now[4] = {cam->orthographicSize, float(e.device.screenWidth), float(e.device.SceneHeight()), cam->rectH};
    if (std::equal(now, now + 4, placedFor_)) return;
    Place();
}

void SeatCardAnchor::Place() {
    const auto& e = tw::Engine::Get();
    const tw::Camera* cam = e.mainCamera();
    if (!cam || cam->orthographicSize <= 0) return;
    const float sw = float(e.device.screenWidth), sh = float(e.device.SceneHeight());
    tw::Vec2 reference{1080, 1920};
    for (const tw::GameObject* o = gameObject(); o; o = o->parent())
        if (const auto* cv = o->Get<tw::Canvas>()) reference = cv->referenceSize;
    // Both the camera's frame and the canvas are centred on the scene area, so a
    // world point maps to canvas units by the ratio of their scales.
    const float pixelsPerWorld = cam->rectH * sh / (2 * cam->orthographicSize);
    const float pixelsPerUnit = std::min(sw / reference.x, sh / reference.y);
    if (pixelsPerUnit <= 0) return;
    const float k = pixelsPerWorld / pixelsPerUnit;
    tw::GameObject* o = gameObject();
    o->localPosition = {worldTop.x * k, worldTop.y * k - cardHeight * 0.5f, o->localPosition.z};
    placedFor_[0] = cam->orthographicSize, placedFor_[1] = sw, placedFor_[2] = sh, placedFor_[3] = cam->rectH;
}
