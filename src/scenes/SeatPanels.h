#pragma once

namespace tw {
class GameObject;
class Scene;
}  // namespace tw

namespace isto_layout {
struct Layout;
}

// The seat panels (picture, name, timer bar per seat) and the match-search
// screen of a match scene, with their PlayerManagerClass. Given a square
// board's layout with seat cards, the panels are compact cards hanging under
// each home instead of the corner panels (which would cover those homes).
void BuildSeatPanels(tw::Scene& scene, tw::GameObject* canvas, const isto_layout::Layout* seatCards = nullptr);
