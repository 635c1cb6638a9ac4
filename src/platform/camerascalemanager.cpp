/*
 * Letterboxes the camera on the same object, refitting when the screen width or scene height
 * differs from the last fit.
 */
#include "platform/camerascalemanager.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void camerascalemanager::AreaFor(int width, int height, float& x, float& y, float& w, float& h) {
    // Above 1 the screen is wider than the frame: 1920x1080 gives 3.2, so w is 0.3125 and x
    // 0.34375.
    const float a = (float(width) / float(height)) / 0.5555556f;
    if (a < 1) {
        x = 0, w = 1, h = a, y = (1 - a) * 0.5f;
    } else {
        w = 1 / a, h = 1, x = (1 - 1 / a) * 0.5f, y = 0;
    }
}

void camerascalemanager::Start() { Fit(); }

void camerascalemanager::Update() {
    const auto& d = tw::Engine::Get().device;
    if (d.screenWidth != fittedW_ || d.SceneHeight() != fittedH_) Fit();
}

void camerascalemanager::Fit() {
    auto* cam = gameObject()->Get<tw::Camera>();
    // Returns before recording the size, so Update tries again until a camera exists.
    if (!cam) return;
    auto& d = tw::Engine::Get().device;
    fittedW_ = d.screenWidth;
    fittedH_ = d.SceneHeight();
    AreaFor(fittedW_, fittedH_, cam->rectX, cam->rectY, cam->rectW, cam->rectH);
}
