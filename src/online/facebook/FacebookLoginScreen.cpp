/*
 * Follows the platform's sign-in state every frame, opening or closing the panel when that state
 * changes and refreshing its texts while it is open.
 */
#include "online/facebook/FacebookLoginScreen.h"

#include <cmath>
#include <cstdio>

#include "online/facebook/FacebookSdkHost.h"
#include "platform/GameObject.h"
#include "platform/UiText.h"

void FacebookLoginScreen::Start() { Show(false); }

void FacebookLoginScreen::Show(bool shown) {
    // Recorded even without a panel, so Update does not call Show again each frame.
    shown_ = shown;
    if (!panel) return;
    panel->SetActive(shown);
    const float s = shown ? 1.f : 0.f;
    panel->localScale = {s, s, s};
}

void FacebookLoginScreen::Update() {
    fb::FacebookSdk* sdk = FacebookSdkHost::Sdk();
    const fb::SignInState state = sdk ? sdk->State() : fb::SignInState::Idle;
    // RequestingCode does not count, as there is no code to show yet.
    const bool covering = state == fb::SignInState::ShowingCode || state == fb::SignInState::Polling;
    if (covering != shown_) Show(covering);
    if (!covering) return;
    if (txtAddress) txtAddress->text = sdk->VerificationUri();
    if (txtCode) txtCode->text = sdk->UserCode();
    if (txtWaiting) {
        // Rounded up so that 0:00 appears only when no time is left: 61.2 s becomes 62 and shows
        // as 1:02.
        const int left = int(std::ceil(sdk->SecondsLeft()));
        char buf[96];
        std::snprintf(buf, sizeof buf, "Waiting for you - the code expires in %d:%02d", left / 60, left % 60);
        txtWaiting->text = buf;
    }
}

void FacebookLoginScreen::Cancel() {
    if (fb::FacebookSdk* sdk = FacebookSdkHost::Sdk()) sdk->CancelSignIn();
}
