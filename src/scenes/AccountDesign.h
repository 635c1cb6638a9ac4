#pragma once

namespace tw {
class GameObject;
class Scene;
}  // namespace tw
class MainMenu;

namespace accountdesign {

// The account client and the account parts of the menu design: the forms'
// submit buttons and message lines, the leaderboard rows, the update panel's
// store button. The account controls are shown only when a backend address
// is set.
void BuildAccountParts(tw::Scene& scene, tw::GameObject* canvas, MainMenu* menu);

}  // namespace accountdesign
