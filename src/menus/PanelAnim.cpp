/*
 * Opens and closes panels by animating or setting their scale, and tells callers which state a
 * panel is in.
 */
#include "menus/PanelAnim.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace panel {

void Show(tw::GameObject* p, double seconds, tw::Ease ease) {
    if (p) tw::Engine::Get().tweens.Scale(p, {1, 1, 1}, seconds, ease);
}

void Hide(tw::GameObject* p, double seconds, tw::Ease ease) {
    if (p) tw::Engine::Get().tweens.Scale(p, {0, 0, 0}, seconds, ease);
}

void SetNow(tw::GameObject* p, float scale) {
    if (!p) return;
    tw::Engine::Get().tweens.Kill(p);
    p->localScale = {scale, scale, scale};
}

// A missing panel gives false for every scale, so a caller that negates the result must test the
// pointer first.
bool ScaleIs(const tw::GameObject* p, float s) { return p && tw::NearlyEqual(p->localScale, {s, s, s}); }

}  // namespace panel
