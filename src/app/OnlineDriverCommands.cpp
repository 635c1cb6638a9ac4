// The headless driver's commands for the online services: the cloud score
// requests sent so far and the state of the Facebook sign-in.
#include "app/App.h"
#include "app/DriverCommands.h"
#include "online/cloud/PlayerScores_SendToFirebase.h"

using nlohmann::json;

TW_DRIVER_COMMAND("cloud", [](const json&, App&) {
    json list = json::array();
    if (auto* w = PlayerScores_SendToFirebase::instance)
        for (const auto& r : w->Requests()) {
            json e{{"method", r.method}, {"path", r.path}, {"status", r.status}, {"done", r.done}};
            if (!r.error.empty()) e["error"] = r.error;
            list.push_back(e);
        }
    return json{{"requests", list}};
});
