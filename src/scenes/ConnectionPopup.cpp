/*
 * Builds the no-connection card over a shade on the canvas, leaves it closed, and hands it to a
 * CheckInternet component on its own scene object.
 */
#include "scenes/ConnectionPopup.h"

#include "menus/PanelAnim.h"
#include "online/net/CheckInternet.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/SceneKit.h"

namespace kit {

void AddConnectionGate(tw::Scene& scene, tw::GameObject* canvas) {
    auto* gate = scene.Create("CheckInternet")->Add<CheckInternet>();
    tw::GameObject* popup = canvas->AddChild("internetPopup");
    kit::Shade(popup);
    tw::GameObject* card = kit::Card(popup, "Card", {0, 40}, {860, 620});
    kit::Text(card, "Title", {0, 210}, {780, 100}, "No connection", 70, color::Ink, true);
    kit::Text(card, "Message", {0, 60}, {760, 70}, "The network is gone.", 46, color::InkSoft);
    kit::Text(card, "Message2", {0, -10}, {760, 70}, "This pop-up closes when it is back.", 46, color::InkSoft);
    kit::Button(card, "CloseInternetPopup", {0, -190}, {420, 130}, "OK", ButtonStyle::Primary,
                [popup] { panel::Hide(popup); });
    // Zero scale and the inactive flag together make the closed state, set before the gate
    // receives the panel, so nothing shows while the scene is being built.
    popup->localScale = {0, 0, 0};
    popup->SetActive(false);
    gate->internetPopup = popup;
}

}  // namespace kit
