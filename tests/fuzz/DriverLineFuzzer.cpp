// The headless driver's line handler: every line of the input goes to one
// long-lived app, as a test script or a hostile pipe would send it. Each
// answer must be one JSON object with a boolean "ok". Lines that would write
// files where they say (screenshot), end the session (quit) or run many
// frames on purpose (a long step) are left out; steps refused for their size
// still go through.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "app/App.h"
#include "platform/AudioDevice.h"
#include "platform/Log.h"

namespace {

using nlohmann::json;

App& TheApp() {
    static App* app = [] {
        AppOptions o;
        o.headless = true;
        o.ephemeral = true;
        o.haveSeed = true;
        o.seed = 1;
        o.dataDir = tw::fuzz::ScratchDir().string();
        auto* a = new App(o);
        a->Init();
        return a;
    }();
    return *app;
}

// Frames a line would run when taken; 0 when it would be refused anyway.
double FramesOf(const json& req, const char* seconds, double dt) {
    auto it = req.find(seconds);
    if (it == req.end() || !it->is_number()) return 0;
    const double s = it->get<double>();
    if (auto d = req.find("dt"); d != req.end() && d->is_number()) dt = d->get<double>();
    if (!(s >= 0 && s <= 3600) || !(dt >= 1e-4 && dt <= 1)) return 0;
    return s / dt;
}

bool LeftOut(std::string_view line) {
    const json req = json::parse(line, nullptr, false);
    if (!req.is_object()) return false;
    auto cmd = req.find("cmd");
    if (cmd == req.end() || !cmd->is_string()) return false;
    const std::string name = cmd->get<std::string>();
    if (name == "screenshot" || name == "quit") return true;
    if (name == "step" || name == "key") {
        const double frames = FramesOf(req, "seconds", 1.0 / 60.0);
        return frames > 600 && frames <= 3600 * 60;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    App& app = TheApp();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string line(all.substr(start, end - start));
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos || LeftOut(line)) continue;
        const std::string answer = app.HandleLine(line);
        const json a = json::parse(answer, nullptr, false);
        if (!a.is_object() || !a.contains("ok") || !a["ok"].is_boolean()) tw::fuzz::Finding("answer is not an object with \"ok\": " + answer);
        if (answer.find('\n') != std::string::npos) tw::fuzz::Finding("answer spans more than one line");
    }
    // What the session accumulates is drained, as a client reading it would.
    tw::Log::Drain();
    if (auto* rec = app.recorder()) rec->DrainPlayed();
    return 0;
}
