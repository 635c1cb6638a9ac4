#pragma once
#include "platform/Easing.h"

namespace tw {
class GameObject;
}

// Panels are open at scale 1 and closed at scale 0; these are the menus' shared
// moves between the two. Every helper accepts a missing panel (a scene without it).
namespace panel {

inline constexpr double kSeconds = 0.3;

// Scale to 1 (out-back by default).
void Show(tw::GameObject* p, double seconds = kSeconds, tw::Ease ease = tw::Ease::OutBack);
// Scale to 0 (in-back by default).
void Hide(tw::GameObject* p, double seconds = kSeconds, tw::Ease ease = tw::Ease::InBack);
// Sets the scale at once; a running scale animation on it is dropped so the value sticks.
void SetNow(tw::GameObject* p, float scale);
// The panel's scale equals (s, s, s) within the 0.00001 tolerance.
bool ScaleIs(const tw::GameObject* p, float s);

}  // namespace panel
