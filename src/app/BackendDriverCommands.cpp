// Driver command for the account client: what it has sent this run.
#include "app/DriverCommands.h"
#include "menus/WebserviceController.h"

using nlohmann::json;

// {"cmd":"backend"} -> the requests sent so far (method, path, status, in
// order) and how many are still in flight. No bodies, tokens or passwords.
TW_DRIVER_COMMAND("backend", [](const json&, App&) {
    const WebserviceController* c = WebserviceController::Instance;
    json requests = json::array();
    size_t inFlight = 0;
    if (c) {
        for (const auto& s : c->Sent()) {
            json r{{"method", s.method}, {"path", s.path}, {"status", s.status}, {"done", s.done}};
            if (!s.error.empty()) r["error"] = s.error;
            requests.push_back(r);
        }
        inFlight = c->InFlight();
    }
    json answer{{"enabled", c && c->Enabled()}, {"requests", requests}, {"in_flight", inFlight}};
    if (c && c->Enabled()) answer["base"] = c->BaseAddress();
    else if (c) answer["off"] = c->OffReason();
    answer["signed_in"] = WebserviceController::AccountSignedIn();
    return answer;
});
