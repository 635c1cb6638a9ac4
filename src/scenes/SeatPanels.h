#pragma once

namespace tw {
class GameObject;
class Scene;
}  // namespace tw

// The seat panels (picture, name, timer bar per seat) and the match-search
// screen of a match scene, with their PlayerManagerClass.
void BuildSeatPanels(tw::Scene& scene, tw::GameObject* canvas);
