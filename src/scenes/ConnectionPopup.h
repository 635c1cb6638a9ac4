#pragma once

namespace tw {
class GameObject;
class Scene;
}  // namespace tw

namespace kit {

// The connectivity gate of a match scene and its no-connection pop-up (closed,
// named "internetPopup"), drawn over everything else on `canvas`.
void AddConnectionGate(tw::Scene& scene, tw::GameObject* canvas);

}  // namespace kit
