// The headless driver's commands for the online services: the cloud score
// requests sent so far and the state of the Facebook sign-in.
#include "app/App.h"
#include "app/DriverCommands.h"
#include "online/cloud/PlayerScores_SendToFirebase.h"
#include "online/facebook/FacebookSdkHost.h"

using nlohmann::json;

TW_DRIVER_COMMAND("cloud", [](const json&, App&) {
    json list = json::array();
    // With no instance the answer is an empty list, not an error.
    if (auto* w = PlayerScores_SendToFirebase::instance)
        for (const auto& r : w->Requests()) {
            json e{{"method", r.method}, {"path", r.path}, {"status", r.status}, {"done", r.done}};
            // The "error" key is present only when there is a text, so a reader must test for it.
            if (!r.error.empty()) e["error"] = r.error;
            list.push_back(e);
        }
    return json{{"requests", list}};
});

TW_DRIVER_COMMAND("facebook", [](const json&, App&) {
    fb::FacebookSdk* sdk = FacebookSdkHost::Sdk();
    // Without an SDK object the command still succeeds and gives the same fields at rest, except
    // "secondsLeft", which is left out. A reader must not count on that field.
    if (!sdk) return json{{"state", "idle"}, {"initialized", false}, {"signedIn", false}, {"code", ""}, {"address", ""}};
    return json{{"state", fb::SignInStateName(sdk->State())},
                {"initialized", sdk->IsInitialized()},
                {"signedIn", sdk->IsLoggedIn()},
                {"code", sdk->UserCode()},
                {"address", sdk->VerificationUri()},
                {"secondsLeft", sdk->SecondsLeft()}};
});
