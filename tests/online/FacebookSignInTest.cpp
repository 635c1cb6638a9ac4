// Facebook sign-in on a desktop through the device code, against an in-test
// graph and database on loopback: the whole sequence and its endings, the
// polling pace, the profile and pictures, later launches, and bad replies.
#include "GraphServer.h"
#include "online/cloud/UserClass.h"
#include "online/facebook/DeviceLoginFacebook.h"
#include "online/facebook/FBManager.h"
#include "platform/UiImage.h"
#include "services/CredentialStore.h"

using namespace online_test;

namespace {

// Tests create the Rig before the session, so both servers are destroyed after it and can still
// answer while the session shuts down.
struct Rig {
    CloudServer db;
    GraphServer graph;

    // The credentials repeat what the two servers check: a wrong app id or client token earns a
    // 400 on the code request, and a wrong database secret a 401 on each cloud request.
    json Settings() const {
        return json{{"graph_api_host", graph.Host()},
                    {"facebook_app_id", GraphServer::kAppId},
                    {"facebook_client_token", GraphServer::kClientToken},
                    {"cloud_database_url", db.Base()},
                    {"cloud_database_secret", "db-secret-123"}};
    }
};

std::string State(OnlineSession& s) { return s->Send({{"cmd", "facebook"}})["state"].get<std::string>(); }

// From a first start to the code on screen.
void OpenCodeScreen(OnlineSession& s) {
    s->Step(1.8);  // the sign-in screen opens 1.5 s after the menu starts
    // A failed ASSERT in this helper returns from the helper only; the calling test carries on
    // with its next statement.
    ASSERT_TRUE(s->Find("LoginWithFB")["active"].get<bool>());
    EXPECT_EQ(s->Find("txtStatus")["text"], "Please login to continue.");
    s->Tap("LoginWithFB");
    ASSERT_TRUE(s.StepUntil([&] { return State(s) == "showing code"; }));
}

// Gives -1 when the object is missing, 0 when it has no UiImage or no picture yet, and otherwise
// the picture's width. The height is not read, as the test pictures are square.
int PictureSide(OnlineSession& s, const std::string& path) {
    tw::GameObject* o = s->engine().Find(path);
    if (!o) return -1;
    auto* im = o->Get<tw::UiImage>();
    return im && im->picture ? im->picture->width : 0;
}

TEST(FacebookSignIn, TheCodeIsShownAndTheGameWaitsWhileThePlayerConfirms) {
    Rig rig;
    // The record sits under the id that the graph's default profile returns, so the sign-in finds
    // this balance; 6400 is then expected both in the stored values and on screen.
    rig.db.Put("10001", UserClass{"10001", "Noor Test", "", "", "", 0, 6400}.ToJson());
    rig.graph.ScriptPolls({GraphServer::Pending(), GraphServer::Pending(), GraphServer::Token()});
    OnlineSession s(rig.Settings());
    OpenCodeScreen(s);
    const json fb = s->Send({{"cmd", "facebook"}});
    EXPECT_EQ(fb["code"], "ABCD-1234");
    EXPECT_EQ(fb["address"], "https://example.test/device");
    EXPECT_TRUE(s->Find("FacebookLoginScreen")["active"].get<bool>());
    EXPECT_EQ(s->Find("FacebookLoginScreen")["scale"][0], 1);
    EXPECT_EQ(s->Find("txtCode")["text"], "ABCD-1234");
    EXPECT_EQ(s->Find("txtAddress")["text"], "https://example.test/device");
    // Game time stands still behind the screen.
    EXPECT_EQ(s->engine().clock.timeScale, 0.f);
    // One second is shorter than the 2 s poll interval, so the state cannot move on by itself
    // here. The comparison is exact because a time scale of 0 adds nothing to the clock.
    const double gameTime = s->engine().clock.time;
    s->Step(1.0);
    EXPECT_EQ(s->engine().clock.time, gameTime);
    EXPECT_EQ(State(s), "showing code");

    // Three polls 2 s apart take about 6 s, well inside the limit of 30. StepUntil counts frame
    // lengths, so the limit also runs out while game time stands still.
    ASSERT_TRUE(s.StepUntil([&] { return State(s) == "signed in"; }, 30));
    EXPECT_EQ(rig.graph.Count("/graph/device/login_status"), 3u);
    EXPECT_EQ(s->engine().clock.timeScale, 1.f);
    EXPECT_FALSE(s->Find("FacebookLoginScreen")["active"].get<bool>());
    // The profile, the cloud balance and the picture follow; 2.5 s later the menu signs in.
    ASSERT_TRUE(s.StepUntil([&] { return s->Prefs().value("fb_Userid", "") == "10001"; }));
    ASSERT_TRUE(s.StepUntil([&] { return s->Prefs().value("Login", 0) == 1; }));
    s->Step(0.2);
    const json p = s->Prefs();
    EXPECT_EQ(p["User_Name_String"], "Noor Test");
    EXPECT_EQ(p["FBLogin"], 1);
    EXPECT_EQ(p["coins"], 6400);
    EXPECT_EQ(s->Globals()["fb_Userid"], "10001");
    EXPECT_EQ(s->Find("UserName")["text"], "Noor Test");
    EXPECT_EQ(s->Find("coinText")["text"], "6400");
    EXPECT_EQ(s->Find("P_LoginPanel")["scale"][0], 0);
    EXPECT_EQ(s->Find("loadingPanel")["scale"][0], 0);
    // 128 is the side of the PNG that GraphServer serves by default, so this value shows that the
    // downloaded picture reached the widget.
    EXPECT_EQ(PictureSide(s, "TopBar/Avatar/Icon"), 128);
    // The Graph requests carry the player's token, and neither token is ever logged.
    for (const auto& r : rig.graph.Received())
        if (r.method == "GET" && r.path.rfind("/graph/me", 0) == 0)
            EXPECT_EQ(r.Header("authorization"), std::string("Bearer ") + GraphServer::kAccessToken);
    EXPECT_EQ(rig.graph.Count("/graph/me?fields=id,name,last_name,gender,email"), 1u);
    EXPECT_EQ(rig.graph.Count("/graph/me/picture"), 1u);
    // AllLog gathers the lines of the whole run, from start-up to this point, so a token logged
    // during the code request or a poll would be found too.
    for (const auto& line : s.AllLog()) {
        EXPECT_EQ(line.find(GraphServer::kAccessToken), std::string::npos) << line;
        EXPECT_EQ(line.find(GraphServer::kClientToken), std::string::npos) << line;
    }

    // The seat of a global match shows the same picture.
    s->Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", 2}, {"mode", "oneonone"}});
    // The count only proves that the request arrived; the seat changes once the reply has been
    // handled, which is why a second wait follows.
    ASSERT_TRUE(s.StepUntil([&] { return rig.graph.Count("/graph/10001/picture?type=square&height=150") >= 1; }));
    // The downloaded picture replaces the roster picture index of seat 0.
    ASSERT_TRUE(s.StepUntil([&] { return s->Send({{"cmd", "seats"}})["seats"][0]["picture"].is_null(); }));
    EXPECT_EQ(s->Send({{"cmd", "seats"}})["seats"][0]["name"], "Noor Test");
}

TEST(FacebookSignIn, EndingsOtherThanSuccessStoreNothing) {
    // Each case scripts the poll answers and names the state and the log line it must end in. With
    // a lifetime of 5 s and an interval of 2 s, the polls at about 2 s and 4 s are answered
    // "pending" and the code runs out before a third at 6 s. The reply without a token contains no
    // "error", so the graph sends it with status 200 and the client has to notice the gap itself.
    struct Case {
        const char* what;
        std::deque<std::string> polls;
        int expiresIn;
        bool cancel;
        const char* state;
        const char* logged;
    } cases[] = {
        {"declined", {GraphServer::Pending(), GraphServer::Declined()}, 60, false, "declined", "Cancelled - Check log for details"},
        {"expired by the server", {GraphServer::Expired()}, 60, false, "expired", "Error - Check log for details"},
        {"expired by the clock", {GraphServer::Pending()}, 5, false, "expired", "Error - Check log for details"},
        {"cancelled", {GraphServer::Pending()}, 60, true, "idle", "Cancelled - Check log for details"},
        {"a token reply without a token", {R"({"expires_in":3600})"}, 60, false, "idle", "Error - Check log for details"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Rig and session per case start the request counts, the stored values and the log
        // from nothing, which the exact counts below rely on.
        Rig rig;
        // The lifetime is read when the code request arrives, so it has to be set before the
        // button is tapped.
        rig.graph.expiresIn = c.expiresIn;
        rig.graph.ScriptPolls(c.polls);
        OnlineSession s(rig.Settings());
        OpenCodeScreen(s);
        if (c.cancel) {
            s->Tap("CancelFacebookSignIn");
            s->Step(0.1);
        }
        // The state alone is not enough: the time scale must be back at 1 too, which shows that
        // the game is running again behind the closed screen.
        ASSERT_TRUE(s.StepUntil([&] { return State(s) == c.state && s->engine().clock.timeScale == 1.f; }, 30));
        // Three seconds outlast the 2.5 s after which a successful sign-in stores Login, so a late
        // sign-in would show in the checks below.
        s->Step(3);
        const json p = s->Prefs();
        EXPECT_EQ(p.value("FBLogin", 0), 0);
        EXPECT_EQ(p.value("fb_Userid", ""), "");
        EXPECT_EQ(p.value("Login", 0), 0);
        EXPECT_FALSE(s->Find("FacebookLoginScreen")["active"].get<bool>());
        EXPECT_EQ(s->Find("P_LoginPanel")["scale"][0], 1);  // the sign-in screen is usable again
        EXPECT_EQ(s.LogCount(c.logged), 1u);
        // Count compares the start of the path, so this covers the profile and the player's own
        // picture together.
        EXPECT_EQ(rig.graph.Count("/graph/me"), 0u);
        EXPECT_TRUE(rig.db.Received().empty());
        // Another try starts a fresh code.
        s->Tap("LoginWithFB");
        // The wait ends as soon as the new code is on screen, so it does not matter that the
        // script would repeat its last answer.
        ASSERT_TRUE(s.StepUntil([&] { return State(s) == "showing code"; }));
    }
}

// With an interval of 2 s the first poll comes at 2 s and is told to slow down, which makes the
// interval 2 + 5 = 7 s; the next polls follow at about 9 s and 16 s. The plain "pending" in
// between must not bring the interval back to 2 s.
TEST(FacebookSignIn, PollsAtTheServersIntervalAndSlowsDownWhenAsked) {
    Rig rig;
    rig.graph.interval = 2;
    rig.graph.ScriptPolls({GraphServer::SlowDown(), GraphServer::Pending(), GraphServer::Token()});
    OnlineSession s(rig.Settings());
    OpenCodeScreen(s);
    // Unscaled time is needed because the game clock stands still while the code is shown.
    const double shown = s->engine().clock.unscaledTime;
    std::vector<double> pollTimes;
    ASSERT_TRUE(s.StepUntil(
        [&] {
            // The condition runs once per frame and notes the time at which the count grew. One
            // entry per call is enough, since polls are seconds apart.
            const size_t n = rig.graph.Count("/graph/device/login_status");
            if (n > pollTimes.size()) pollTimes.push_back(s->engine().clock.unscaledTime - shown);
            return n == 3;
        },
        40));
    ASSERT_EQ(pollTimes.size(), 3u);
    // The tolerance is nine frames of 1/60 s: a request travels in real time, so the server may
    // count it some frames after it was sent.
    EXPECT_NEAR(pollTimes[0], 2.0, 0.15);
    EXPECT_NEAR(pollTimes[1] - pollTimes[0], 7.0, 0.15);  // 2 s + the 5 s the server asked for
    EXPECT_NEAR(pollTimes[2] - pollTimes[1], 7.0, 0.15);
    ASSERT_TRUE(s.StepUntil([&] { return State(s) == "signed in"; }));
}

TEST(FacebookSignIn, ALaterLaunchIsSignedInWithoutACodeAndReadsTheCloudOnce) {
    Rig rig;
    rig.db.Put("10001", UserClass{"10001", "Noor Test", "", "", "", 0, 880}.ToJson());
    // This directory is declared outside the block so that it outlives the first session, whose
    // own directory goes away with it.
    testing_support::TempDir keep;
    rig.graph.ScriptPolls({GraphServer::Token()});
    {
        OnlineSession first(rig.Settings());
        OpenCodeScreen(first);
        ASSERT_TRUE(first.StepUntil([&] { return first->Prefs().value("Login", 0) == 1; }, 30));
        first->Step(0.5);
        // Carry the data directory over to the next launch.
        std::filesystem::copy(first->dataDir(), keep.path(), std::filesystem::copy_options::recursive |
                                                                  std::filesystem::copy_options::overwrite_existing);
    }
    // The same servers serve both launches, so the second one is judged by the difference from
    // these counts.
    const size_t getsBefore = rig.db.Received("GET").size(), putsBefore = rig.db.Received("PUT").size();
    // This prefix also matches the login_status polls, so an unchanged count later means neither a
    // new code nor a new poll.
    const size_t codesBefore = rig.graph.Count("/graph/device/login");
    BoardSelectionScript::ResetRunState();
    // HeadlessSession is used directly because OnlineSession would begin with a fresh directory.
    // That leaves the ResetRunState call to the test.
    testing_support::HeadlessSession again(keep.str());
    again.Step(0.2);
    // The stored id's picture and the cloud read start before the platform is ready.
    for (int i = 0; i < 400 && again.Prefs().value("Login", 0) == 0; ++i) {
        again.engine().Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    again.Step(3);
    // Polling the HTTP client without running frames lets outstanding replies land for about 60
    // ms, so that a surplus cloud request would be counted below.
    for (int i = 0; i < 30; ++i) {
        tw::Services::http->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(rig.graph.Count("/graph/device/login"), codesBefore);  // no new code
    EXPECT_EQ(rig.db.Received("GET").size() - getsBefore, 1u);
    EXPECT_EQ(rig.db.Received("PUT").size() - putsBefore, 1u);
    EXPECT_EQ(again.Prefs()["coins"], 880);
    EXPECT_EQ(again.Find("UserName")["text"], "Noor Test");
    EXPECT_EQ(again.Send({{"cmd", "facebook"}})["state"], "signed in");
}

TEST(FacebookSignIn, ARefusedStoredTokenLeadsToANewCodeNextTime) {
    Rig rig;
    testing_support::TempDir dir;
    { std::ofstream(dir.path() / "settings.json") << rig.Settings().dump(); }
    {
        // A token this graph does not know, as if revoked since the last run.
        tw::CredentialStore creds;
        creds.Open(dir.path(), tw::CredentialStore::Mode::FileOnly);
        // The graph accepts only kAccessToken, so the profile request made with this value gets a
        // 401.
        creds.Set(fb::DeviceLoginFacebook::kTokenKey, "revoked-token");
    }
    BoardSelectionScript::ResetRunState();
    testing_support::HeadlessSession s(dir.str());
    s.Step(2);
    std::vector<std::string> log;
    // Lines are kept across calls, so a message returned by an early Log() call still counts in a
    // later one; the final check can then demand exactly one.
    auto refused = [&] {
        for (auto& l : s.Log()) log.push_back(l);
        return std::count_if(log.begin(), log.end(),
                             [](const std::string& l) { return l.find("stored access was refused") != std::string::npos; });
    };
    for (int i = 0; i < 300 && refused() == 0; ++i) {
        s.engine().Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(refused(), 1);
    EXPECT_EQ(rig.graph.Count("/graph/me?"), 1u);
    EXPECT_FALSE(s.Send({{"cmd", "facebook"}})["signedIn"].get<bool>());
    EXPECT_EQ(s.Prefs().value("fb_Userid", ""), "");
    s.Tap("LoginWithFB");
    // At most 300 frames, or 5 s of frame time; the check after the loop tells success from
    // running out.
    for (int i = 0; i < 300 && s.Send({{"cmd", "facebook"}})["state"] != "showing code"; ++i) {
        s.engine().Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(s.Send({{"cmd", "facebook"}})["state"], "showing code");
}

TEST(FacebookSignIn, ALaunchWithoutNetworkDoesNothing) {
    Rig rig;
    testing_support::TempDir dir;
    { std::ofstream(dir.path() / "settings.json") << rig.Settings().dump(); }
    BoardSelectionScript::ResetRunState();
    testing_support::HeadlessSession s(dir.str());
    // These values look like an earlier sign-in, the situation in which a launch with a network
    // would ask for the picture and the cloud record.
    s.SetPref("FBLogin", 1);
    s.SetPref("fb_Userid", "10001");
    s.Send({{"cmd", "network"}, {"reachability", "none"}});
    // Three seconds pass the 1.5 s mark at which the sign-in screen normally opens, so its status
    // text would be filled in by now.
    s.Step(3);
    EXPECT_TRUE(rig.graph.Received().empty());
    EXPECT_TRUE(rig.db.Received().empty());
    EXPECT_EQ(s.Send({{"cmd", "facebook"}})["initialized"], false);
    EXPECT_EQ(s.Find("txtStatus")["text"], "");
    // The menu itself stays usable: the Facebook button asks for a connection.
    ASSERT_NE(FBManager::instance, nullptr);
    FBManager::instance->LoginWithFB();
    s.Step(0.4);
    EXPECT_EQ(s.Find("internetInfo_Panel")["scale"][0], 1);
}

TEST(FacebookSignIn, AHostThatClosesMidReplyLeavesTheSignInScreenUsable) {
    // The header promises 300 bytes but only 12 of the body follow before the connection closes,
    // so the client holds a good status line and an incomplete reply.
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 300\r\n\r\n{\"code\":\"DEV");
    OnlineSession s(json{{"graph_api_host", cut.Url("/graph/")}, {"facebook_app_id", GraphServer::kAppId}});
    s->Step(1.8);
    s->Tap("LoginWithFB");
    ASSERT_TRUE(s.StepUntil([&] { return s.LogCount("did not answer") == 1; }));
    s->Step(0.5);
    EXPECT_EQ(State(s), "idle");
    EXPECT_EQ(s.LogCount("Error - Check log for details"), 1u);
    EXPECT_EQ(s->engine().clock.timeScale, 1.f);
    EXPECT_EQ(s->Find("P_LoginPanel")["scale"][0], 1);
    EXPECT_EQ(s->Prefs().value("FBLogin", 0), 0);
    // The guest sign-in still works.
    s->Tap("Name_Edit_Pressed");
    s->Step(0.4);
    EXPECT_EQ(s->Find("Enter_Name_Panel")["scale"][0], 1);
}

TEST(FacebookSignIn, ABadProfileReplyStoresNothing) {
    // The first three replies are valid JSON objects, and the log must name the field at fault;
    // the last two are no object at all and fail as a whole request. The id matters because it
    // becomes part of request paths: "../10002" in /db/<id>.json would point away from the
    // player's own record.
    struct Case {
        const char* what;
        std::string profile;
        const char* logged;
    } cases[] = {
        {"no name", R"({"id":"10001"})", "has no \"name\""},
        {"no id", R"({"name":"Noor"})", "has no \"id\""},
        {"an id that is a path", R"({"id":"../10002","name":"Noor"})", "not a usable id"},
        {"not an object", R"(["x"])", "profile request failed"},
        {"not json", "<html>", "profile request failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.graph.profile = c.profile;
        rig.graph.ScriptPolls({GraphServer::Token()});
        OnlineSession s(rig.Settings());
        OpenCodeScreen(s);
        ASSERT_TRUE(s.StepUntil([&] { return rig.graph.Count("/graph/me?") == 1; }));
        s->Step(3);
        const json p = s->Prefs();
        EXPECT_EQ(p.value("FBLogin", 0), 0);
        EXPECT_EQ(p.value("fb_Userid", ""), "");
        // The default of -1 separates "nothing stored" from a stored balance of 0.
        EXPECT_EQ(p.value("coins", -1), -1);
        EXPECT_EQ(s.LogCount(c.logged), 1u);
        EXPECT_TRUE(rig.db.Received().empty());
    }
}

}  // namespace
