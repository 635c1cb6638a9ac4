/*
 * Sets up Facebook sign-in for a menu: the long-lived objects, the hooks into existing menu
 * controls, and a code-entry screen that starts hidden. AddFacebook comes first, because
 * WireFacebook writes into the manager it returns. Canvas objects are looked up by name, and a
 * missing one just leaves its part unwired.
 */
#include "scenes/FacebookScreens.h"

#include "online/facebook/FBManager.h"
#include "online/facebook/FacebookLoginScreen.h"
#include "online/facebook/FacebookSdkHost.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/SceneKit.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"

namespace kit {

namespace {

void BuildSignInScreen(tw::GameObject* canvas) {
    // The view lives beside the screen it shows and hides, so it keeps running while the screen is hidden.
    auto* view = canvas->AddChild("FacebookLoginView")->Add<FacebookLoginScreen>();
    tw::GameObject* screen = canvas->AddChild("FacebookLoginScreen");
    view->panel = screen;
    kit::Shade(screen);
    tw::GameObject* card = kit::Card(screen, "Card", {0, 0}, {920, 1120});
    kit::Text(card, "Title", {0, 450}, {820, 100}, "Sign in with Facebook", 66, color::Ink, true);
    kit::Text(card, "Step1", {0, 330}, {820, 60}, "1. On your phone or computer, open", 42, color::InkSoft);
    // The address, code and waiting texts start empty; the view keeps pointers to them, so they
    // can be filled in once there is something to show.
    view->txtAddress = kit::Text(card, "txtAddress", {0, 250}, {840, 80}, "", 50, color::Secondary, true)->Get<tw::UiText>();
    kit::Text(card, "Step2", {0, 140}, {820, 60}, "2. Enter this code", 42, color::InkSoft);
    tw::GameObject* codeBox = kit::Card(card, "CodeBox", {0, 10}, {640, 180}, color::CardAlt, 36, false);
    view->txtCode = kit::Text(codeBox, "txtCode", {0, 0}, {600, 150}, "", 104, color::Ink, true)->Get<tw::UiText>();
    view->txtWaiting = kit::Text(card, "txtWaiting", {0, -150}, {840, 60}, "", 36, color::InkSoft)->Get<tw::UiText>();
    kit::Text(card, "Note", {0, -230}, {840, 60}, "The game waits here until you confirm.", 36, color::InkSoft);
    kit::Button(card, "CancelFacebookSignIn", {0, -400}, {520, 140}, "Cancel", ButtonStyle::Neutral,
                [view] { view->Cancel(); }, 54);
    screen->localScale = {0, 0, 0};
    screen->SetActive(false);
}

}  // namespace

// Also false when no settings object exists, so callers need no check of their own.
bool FacebookConfigured() {
    auto* s = tw::Services::settings;
    return s && s->Get(tw::Setting::GraphApiHost) && s->Get(tw::Setting::FacebookAppId);
}

FBManager* AddFacebook(tw::Scene& scene) {
    scene.Create("FacebookSdkHost")->Add<FacebookSdkHost>();
    return scene.Create("FBManager")->Add<FBManager>();
}

void WireFacebook(FBManager* m, tw::GameObject* canvas) {
    if (tw::GameObject* pic = canvas->Find("TopBar/Avatar/Icon")) {
        m->ProfilePicture = pic->Get<tw::UiImage>();
        // Keeps the picture the design gave the avatar, so this must run before a profile photo
        // replaces it.
        if (m->ProfilePicture) m->DefaultProfilePicture = m->ProfilePicture->picture;
    }
    const bool configured = FacebookConfigured();
    if (tw::GameObject* button = canvas->Find("LoginWithFB")) {
        // The manager is looked up at click time instead of capturing m, so a click does nothing
        // when there is no instance.
        if (auto* b = button->Get<tw::UiButton>()) b->AddListener([] {
                if (FBManager::instance) FBManager::instance->LoginWithFB();
            });
        button->SetActive(configured);
        // The status line hangs beside the button under the same parent, so without the button
        // txtStatus is not set here.
        if (tw::GameObject* choice = button->parent()) {
            tw::GameObject* status = kit::Text(choice, "txtStatus", {0, -605}, {760, 50}, "", 36, tw::Color(1, 1, 1, 0.7f));
            m->txtStatus = status->Get<tw::UiText>();
            status->SetActive(configured);
        }
    }
    // Added last, so it comes after the controls above, and built even when Facebook is not
    // configured.
    BuildSignInScreen(canvas);
}

}  // namespace kit
