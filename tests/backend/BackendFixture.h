#pragma once
// The real game, headless, pointed at the real account server running
// in-process on a free loopback port.
#include <cstdlib>
#include <thread>

#include "menus/MenuFixture.h"
#include "menus/WebserviceController.h"
#include "server/ServerFixture.h"

namespace backend_test {

using server_test::json;

// Sets the backend address for the game started inside its life.
class BackendAddressFor {
public:
    explicit BackendAddressFor(const std::string& url) { setenv("TUMBLEWICK_BACKEND_URL", url.c_str(), 1); }
    ~BackendAddressFor() { unsetenv("TUMBLEWICK_BACKEND_URL"); }
};

class GameWithServer {
public:
    explicit GameWithServer(tws::ServerOptions o = server_test::TestOptions(""))
        : server(o), address(server.server().BaseUrl()), game() {}

    // Runs frames until every request of the account client is answered (the
    // server answers in real time; frames stay short so little game time passes).
    void Settle() {
        for (int i = 0; i < 5000; ++i) {
            game.Send({{"cmd", "step"}, {"seconds", 0.002}, {"dt", 0.002}});
            if (WebserviceController::Instance && WebserviceController::Instance->InFlight() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game.Step(0.35);  // panel animations
    }
    std::vector<std::string> Paths() {
        std::vector<std::string> out;
        const json answer = game.Send({{"cmd", "backend"}});
        for (auto& r : answer["requests"]) out.push_back(r["path"].get<std::string>());
        return out;
    }
    // Types into a field, replacing what it holds.
    void Fill(const std::string& field, const std::string& text) { game.Replace(field, text); }

    void RegisterInGame(const std::string& name, const std::string& email, const std::string& password,
                        const std::string& refCode = "") {
        game.TapAndSettle("SignupBtn");
        Fill("Reg_Username_Field", name);
        Fill("Reg_Email_Field", email);
        Fill("Reg_Passward_Field", password);
        Fill("Reg_ContectNo_Field", "5550100");
        Fill("Reg_FirstName_Field", "First");
        Fill("Reg_LastName_Field", "Last");
        if (!refCode.empty()) Fill("Reg_Refcode_Field", refCode);
        game.TapOn("Submit_Signup_Function");
        Settle();
    }
    void LogInInGame(const std::string& email, const std::string& password, bool openForm = true) {
        if (openForm) game.TapAndSettle("LoginBtn");
        Fill("Login_Email_Field", email);
        Fill("Login_Passward_Field", password);
        game.TapOn("Submit_Login_Function");
        Settle();
    }
    json ServerProfile(const std::string& email, const std::string& password = "pw") {
        return server.Get("me", server.Login(email, password)).Json()["user"];
    }

    server_test::RunningServer server;
    BackendAddressFor address;
    menu_test::MenuSession game;
};

}  // namespace backend_test
