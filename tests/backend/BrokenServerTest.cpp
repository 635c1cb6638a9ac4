// The account client against servers that misbehave on the wire, over real
// loopback HTTP: one that goes away part way through its reply, and one that
// takes the request and never answers. Nothing changes but one log line, the
// frames keep coming, and the player always gets the form back.
#include <chrono>
#include <thread>

#include "BackendFixture.h"
#include "menus/MainMenu.h"
#include "services/GLOBALS.h"
#include "support/LoopbackServer.h"

using backend_test::BackendAddressFor;
using tw::test::LoopbackServer;
using tw::test::ServerReply;
using tw::test::ServerRequest;

namespace {

// Replies as the real server would for each endpoint.
std::string GoodBody(const std::string& path) {
    if (path.find("/login") != std::string::npos)
        return R"({"code":200,"status":"Success","message":"Authorised User!","auth":true,"token":"tok"})";
    if (path.find("/getT20Records") != std::string::npos)
        return R"({"UserCoins":[{"UserName":"Zed","coins":999999,"email":""}],"gamePlayed":[]})";
    if (path.find("/getapkVersion") != std::string::npos) return R"({"apkversion":"1.0.0","_id":"apkversion"})";
    return R"({"auth":true,"message":"You get successfull user.","user":{"userName":"Mallory","coinId":123456,"refCodeReward":"0"}})";
}

struct Game {
    explicit Game(const LoopbackServer& server) : address(server.Url("")) { game.Step(1.5); }

    // Frames until the account client has nothing in flight (the server
    // answers in real time; frames stay short so little game time passes).
    void Settle() {
        for (int i = 0; i < 5000; ++i) {
            game.Send({{"cmd", "step"}, {"seconds", 0.002}, {"dt", 0.002}});
            if (WebserviceController::Instance && WebserviceController::Instance->InFlight() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game.Step(0.35);
    }
    int InFlight() { return game.Send({{"cmd", "backend"}})["in_flight"].get<int>(); }

    BackendAddressFor address;
    menu_test::MenuSession game;
};

// What a player sees and keeps, before and after.
struct Seen {
    std::string coins, name;
    int login = 0;
    bool operator==(const Seen&) const = default;
};
Seen Look(menu_test::MenuSession& g) {
    return {g.TextOf("coinText"), g.TextOf("UserName"), g.Prefs().value("Login", 0)};
}

TEST(BrokenServer, AReplyCutShortChangesNothingButOneLogLine) {
    struct Cut {
        const char* what;
        size_t at;  // bytes of the reply sent before the server goes away
    } cuts[] = {
        {"inside the status line", 7},
        {"inside the headers", 40},
        {"inside the body", 110},
    };
    for (const Cut& cut : cuts) {
        LoopbackServer server([&](const ServerRequest& r) {
            ServerReply reply{200, "OK", "application/json", GoodBody(r.path)};
            reply.cutAfter = cut.at;
            return reply;
        });
        Game g(server);
        g.Settle();  // the menu's version check, cut short too
        auto* c = WebserviceController::Instance;
        ASSERT_TRUE(c && c->Enabled()) << cut.what;

        struct Action {
            const char* what;
            std::function<void()> start;
        } actions[] = {
            {"profile refresh", [&] { c->AuthRequest("tok"); }},
            {"leaderboard", [&] { c->LeaderboardRequest("tok"); }},
        };
        for (const Action& a : actions) {
            const Seen before = Look(g.game);
            g.game.Log();  // the log command hands over the lines since the last one
            a.start();
            g.Settle();
            EXPECT_TRUE(Look(g.game) == before) << cut.what << ", " << a.what;
            const auto log = g.game.Log();
            ASSERT_EQ(log.size(), 1u) << cut.what << ", " << a.what << ": " << testing::PrintToString(log);
            // A failed request or a reply that cannot be read: either way the
            // line names what went wrong.
            EXPECT_TRUE(log.back().find("failed") != std::string::npos ||
                        log.back().find("not understood") != std::string::npos)
                << log.back();
            EXPECT_EQ(g.game.ScaleOf("leaderboardPanel"), 0) << cut.what;
        }

        // The log-in form: the cover goes, the form stays with a line saying so.
        const Seen before = Look(g.game);
        g.game.TapAndSettle("LoginBtn");
        g.game.Replace("Login_Email_Field", "a@example.test");
        g.game.Replace("Login_Passward_Field", "pw");
        g.game.TapOn("Submit_Login_Function");
        EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 1) << cut.what;
        g.Settle();
        EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 0) << cut.what;
        EXPECT_EQ(g.game.ScaleOf("Login_Panel"), 1) << cut.what;
        EXPECT_FALSE(g.game.TextOf("Login_Message").empty()) << cut.what;
        EXPECT_TRUE(Look(g.game) == before) << cut.what;
        EXPECT_TRUE(g.game.Prefs().value("UserToken", std::string()).empty()) << cut.what;
    }
}

TEST(BrokenServer, AServerThatNeverAnswersNeitherHoldsTheFramesNorTrapsThePlayer) {
    auto server = std::make_unique<LoopbackServer>([](const ServerRequest&) {
        ServerReply reply;
        reply.silent = true;
        return reply;
    });
    Game g(*server);
    auto* c = WebserviceController::Instance;
    ASSERT_TRUE(c && c->Enabled());
    const Seen before = Look(g.game);

    g.game.TapAndSettle("LoginBtn");
    g.game.Replace("Login_Email_Field", "a@example.test");
    g.game.Replace("Login_Passward_Field", "pw");
    g.game.TapOn("Submit_Login_Function");
    c->LeaderboardRequest("tok");
    // Game time goes on while the requests wait: each step comes back, the
    // menu keeps animating, and the requests are listed as still in flight.
    for (int i = 0; i < 30; ++i) g.game.Step(0.1);
    EXPECT_EQ(g.game.Scene(), "SignUpLoginScene");
    EXPECT_EQ(g.InFlight(), 3);  // the version check, the log-in, the lists
    EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 1);
    EXPECT_TRUE(Look(g.game) == before);

    // When the server finally drops the connections, the form comes back.
    g.game.Log();  // the log command hands over the lines since the last one
    server.reset();
    g.Settle();
    EXPECT_EQ(g.InFlight(), 0);
    EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 0);
    EXPECT_EQ(g.game.ScaleOf("Login_Panel"), 1);
    EXPECT_EQ(g.game.TextOf("Login_Message"), "The server cannot be reached. Try again later.");
    EXPECT_TRUE(Look(g.game) == before);
    const auto log = g.game.Log();
    EXPECT_EQ(log.size(), 3u) << testing::PrintToString(log);  // one line per request
}

}  // namespace
