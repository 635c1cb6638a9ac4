#pragma once

class FBManager;

namespace tw {
class GameObject;
class Scene;
}  // namespace tw

namespace kit {

// The Facebook platform's long-lived host and the menu's FBManager, in that
// order (the manager asks the platform when it wakes).
FBManager* AddFacebook(tw::Scene& scene);
// Gives the manager the menu's picture and status text, wires the "LoginWithFB"
// button (shown only when Facebook is configured) and adds the sign-in screen
// on top of `canvas`.
void WireFacebook(FBManager* manager, tw::GameObject* canvas);
// Both Facebook settings (Graph API host and app id) are set.
bool FacebookConfigured();

}  // namespace kit
