#pragma once
#include "platform/Image.h"
#include "platform/Math.h"

namespace tw {
class GameObject;
class Scene;
}  // namespace tw
class GameController;

// Scene-design pieces for sharing and for the dice and chances panels, hooked into
// the menu and match designs with one call each.
namespace sharedesign {

// White-on-transparent icons (128x128, tinted by colour).
tw::Picture ShareIcon();
tw::Picture MailIcon();
tw::Picture GiftIcon();
tw::Picture DiceIcon();
tw::Picture BulbIcon();
// The app icon shared with the invitation (full colour).
tw::Picture AppIcon();

// The ShareImage, Share_Script and share-panel objects of a scene, with the panel on
// `canvas` (drawn above everything built before it).
void BuildShareObjects(tw::Scene& scene, tw::GameObject* canvas);
// The settings panel's "Share & feedback" row at height `y` of its card; buttons
// whose settings are missing are hidden.
void BuildSettingsShareRow(tw::GameObject* card, float y);
// The settings panel's win-chances switch at height `y`.
void BuildSettingsChancesRow(tw::GameObject* card, float y);

// The match scene's dice button and panel, win-chance pills and hint (MatchCoachDesign.cpp).
void BuildMatchCoach(tw::Scene& scene, tw::GameObject* canvas, GameController* gc);

// The result panel's share button (a screenshot of the result with the invitation)
// and the scene's share objects; hidden without a store address.
void BuildMatchShare(tw::Scene& scene, tw::GameObject* canvas, tw::GameObject* resultPanel);

}  // namespace sharedesign
