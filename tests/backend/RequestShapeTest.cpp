// The requests exactly as sent, and what bad replies do, over a transport the
// test answers itself.
#include <gtest/gtest.h>

#include "BackendFixture.h"
#include "menus/MainMenu.h"
#include "online/backend/FakeBackendTransport.h"
#include "services/GLOBALS.h"

using tw::backend::FakeBackendTransport;

namespace {

// Runs a menu session whose account client sends into a fake transport, where requests wait in a
// pending list until the test answers them. The fake must be installed before the session is
// created, because the menu's start already sends the version check through it. The destructor
// goes the other way: the session ends first, then the transport is taken back, so nothing carries
// over to the next test. The tests read the pending requests for their exact shape, or reply with
// bad data and step the game to see that nothing changes.
struct FakeGame {
    FakeGame() : address("https://accounts.example.test") {
        WebserviceController::UseTransport(fake);
        game = std::make_unique<menu_test::MenuSession>();
    }
    ~FakeGame() {
        game.reset();
        WebserviceController::UseTransport(nullptr);
    }
    // The name must match exactly, including case. The marker for a missing header keeps it apart
    // from one sent with an empty value.
    std::string Header(const tw::HttpRequest& r, const std::string& name) {
        for (auto& [k, v] : r.headers)
            if (k == name) return v;
        return "<none>";
    }
    std::shared_ptr<FakeBackendTransport> fake = std::make_shared<FakeBackendTransport>();
    backend_test::BackendAddressFor address;
    // Held by pointer so that the constructor's body can create it after the transport is in
    // place.
    std::unique_ptr<menu_test::MenuSession> game;
};

TEST(RequestShape, HeadersBodiesAndMethodsOfEveryEndpoint) {
    FakeGame g;
    auto* c = WebserviceController::Instance;
    ASSERT_TRUE(c && c->Enabled());
    // The version check of the menu's start goes without any token.
    ASSERT_EQ(g.fake->pending.size(), 1u);
    const tw::HttpRequest version = g.fake->pending[0].request;
    EXPECT_EQ(version.url, "https://accounts.example.test/api/auth/getapkVersion");
    EXPECT_EQ(version.method, "GET");
    EXPECT_EQ(g.Header(version, "x-access-token"), "<none>");
    EXPECT_EQ(g.Header(version, "Content-Type"), "application/json");
    // Emptied so that the three calls below sit at indexes 0 to 2.
    g.fake->pending.clear();

    // The stored token differs from the one passed in, so the header shows which of the two a call
    // used: the spin call sends its argument, the bet call the stored preference.
    g.game->SetPref("UserToken", "stored-token");
    c->SpinCounterUpdate("given-token");
    c->BetCoinAmmountFromUser(50);
    c->GamePlayedCounterAdded("given-token");
    ASSERT_EQ(g.fake->pending.size(), 3u);
    const tw::HttpRequest spin = g.fake->pending[0].request;
    EXPECT_EQ(spin.method, "POST");
    EXPECT_EQ(spin.body, "null");
    EXPECT_EQ(g.Header(spin, "x-access-token"), "given-token");
    EXPECT_EQ(g.Header(spin, "Content-Type"), "<none>");  // the transport's form type
    EXPECT_EQ(spin.headers.size(), 1u);
    const tw::HttpRequest bet = g.fake->pending[1].request;
    EXPECT_EQ(bet.url, "https://accounts.example.test/api/auth/subCoin");
    EXPECT_EQ(bet.body, R"({"coinId":50})");
    EXPECT_EQ(g.Header(bet, "x-access-token"), "stored-token");
    // No reply has been given yet, so the amount is set when the request is made, not when the
    // server confirms it.
    EXPECT_EQ(GLOBALS::betAmount, 50);
    EXPECT_EQ(g.fake->pending[2].request.method, "GET");

    // AddCoinToUser sends the rewarded amount, not its argument.
    GLOBALS::rewardedAmount = 70;
    c->AddCoinToUser(999);
    EXPECT_EQ(g.fake->pending.back().request.body, R"({"coinId":70})");
    // No bonus to claim: nothing is sent.
    const size_t before = g.fake->pending.size();
    // Empty text, text that is no number, and zero each have to stop the call before it reaches
    // the transport.
    for (const char* bonus : {"", "abc", "0"}) {
        GLOBALS::refCodeReward = bonus;
        c->AddRefCoinsToUser();
    }
    EXPECT_EQ(g.fake->pending.size(), before);
}

TEST(BadReplies, ChangeNothingButOneLogLineAndFreeTheCover) {
    FakeGame g;
    auto* c = WebserviceController::Instance;
    // Drops the version check, since the loop expects its own request to be the only one waiting.
    // That count of one in each round also relies on Reply taking the answered request off the
    // list.
    g.fake->pending.clear();
    g.game->Step(1.5);
    struct Case {
        const char* what;
        long status;
        std::string body;
    } cases[] = {
        {"not JSON", 200, "<html>oops</html>"},
        {"bonus as a number", 200, R"({"auth":true,"message":"You get successfull user.","user":{"userName":"X","coinId":9,"refCodeReward":5}})"},
        {"server error", 500, "{}"},
        {"no connection", 0, ""},
    };
    // The second row would be a complete success but for one wrong type, so it shows that no part
    // of such a reply is applied: the 9 coins must not reach the display.
    for (const Case& k : cases) {
        const std::string coinsBefore = g.game->TextOf("coinText");
        const int logBefore = int(g.game->Log().size());
        GLOBALS::authToken = "t";
        c->AuthRequest("t");
        ASSERT_EQ(g.fake->pending.size(), 1u);
        g.fake->Reply(k.status, k.body);
        g.game->Step(0.1);
        EXPECT_EQ(g.game->TextOf("coinText"), coinsBefore) << k.what;
        EXPECT_NE(g.game->Prefs().value("Login", 0), 1) << k.what;
        EXPECT_LE(int(g.game->Log().size()) - logBefore, 2) << k.what;
    }
    // A log-in the server answers with nonsense hands the form back.
    c->Login("a@b.c", "pw");
    // The cover goes up as soon as the log-in is sent, before any answer, so a bad reply has to
    // take it down again.
    EXPECT_EQ(g.game->ScaleOf("loadingPanel"), 1);
    g.fake->Reply(200, "not json");
    g.game->Step(0.4);
    EXPECT_EQ(g.game->ScaleOf("loadingPanel"), 0);
    EXPECT_EQ(g.game->TextOf("Login_Message"), "The server's answer was not understood. Try again later.");
    // A second copy of the client sends nothing and leaves the first in charge.
    WebserviceController second;
    second.Awake();
    EXPECT_EQ(WebserviceController::Instance, c);
    EXPECT_FALSE(second.Enabled());
}

}  // namespace
