// Driver command for the menu: runs a main-menu operation by name, so the panels
// whose entry buttons are hidden until their services exist (accounts, Facebook,
// video ads, leaderboard) can still be opened and checked.
#include <functional>
#include <map>
#include <string>

#include "app/DriverCommands.h"
#include "menus/MainMenu.h"

using nlohmann::json;

namespace {

using Op = std::function<void(MainMenu&, bool)>;

const std::map<std::string, Op>& Ops() {
    static const std::map<std::string, Op> ops = {
        {"LoginBtn", [](MainMenu& m, bool) { m.LoginBtn(); }},
        {"SignupBtn", [](MainMenu& m, bool) { m.SignupBtn(); }},
        {"Enter_Login_Pressed", [](MainMenu& m, bool) { m.Enter_Login_Pressed(); }},
        {"FBLoginBtn", [](MainMenu& m, bool) { m.FBLoginBtn(); }},
        {"AutoLogin", [](MainMenu& m, bool) { m.AutoLogin(); }},
        {"LoginGuest", [](MainMenu& m, bool) { m.LoginGuest(); }},
        {"UpdateUserName", [](MainMenu& m, bool) { m.UpdateUserName(); }},
        {"OnClickSpinButton", [](MainMenu& m, bool) { m.OnClickSpinButton(); }},
        {"OpenWatchVideoPanel", [](MainMenu& m, bool) { m.OpenWatchVideoPanel(); }},
        {"WatchVideoBtn", [](MainMenu& m, bool) { m.WatchVideoBtn(); }},
        {"ShowLeaderboard", [](MainMenu& m, bool) { m.ShowLeaderboard(); }},
        {"LoadInsAd", [](MainMenu& m, bool) { m.LoadInsAd(); }},
        {"EnableDisableRefralPanel", [](MainMenu& m, bool on) { m.EnableDisableRefralPanel(on); }},
        {"EnableDisableUpdatePanel", [](MainMenu& m, bool on) { m.EnableDisableUpdatePanel(on); }},
    };
    return ops;
}

}  // namespace

// {"cmd":"menu_call","op":"LoginBtn"}; the two panel switches take "status" (default true).
TW_DRIVER_COMMAND("menu_call", [](const json& req, App&) {
    const std::string op = DriverCommands::String(req, "op");
    auto it = Ops().find(op);
    if (it == Ops().end()) {
        std::string known;
        for (auto& [name, fn] : Ops()) known += (known.empty() ? "" : ", ") + name;
        throw DriverError("unknown menu operation \"" + op + "\" (known: " + known + ")");
    }
    if (!MainMenu::Instance) throw DriverError("the menu scene is not loaded");
    const bool status = req.value("status", true);
    it->second(*MainMenu::Instance, status);
    return json::object();
});
