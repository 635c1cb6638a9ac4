// The menu's Facebook manager over a scripted platform: initialisation that
// fails, a press while the platform is not ready, the sign-in result's
// endings, the visibility callback, and sign-out.
#include "OnlineFixture.h"
#include "online/facebook/FBManager.h"
#include "online/facebook/FacebookSdkHost.h"
#include "online/facebook/FakeFacebook.h"
#include "platform/UiImage.h"

using namespace online_test;

namespace {

// Puts a scripted platform in the next run's host; the test keeps a view of it.
struct ScriptedPlatform {
    // A view only: the host owns the platform. It is null until the factory has run and must not
    // be used once the session is gone.
    fb::FakeFacebook* fake = nullptr;
    explicit ScriptedPlatform(std::function<void(fb::FakeFacebook&)> script = nullptr) {
        // The factory keeps a pointer to this object, so the object must be created before the
        // session, outlive its start and not be moved. The destructor takes the factory out again
        // so that the next test does not inherit it.
        FacebookSdkHost::factory = [this, script] {
            auto f = std::make_unique<fb::FakeFacebook>();
            // The script runs before the host gets the platform, so its settings already hold for
            // the very first Init.
            if (script) script(*f);
            fake = f.get();
            return std::unique_ptr<fb::FacebookSdk>(std::move(f));
        };
    }
    ~ScriptedPlatform() { FacebookSdkHost::factory = nullptr; }
    // Matches whole call names and reads through the view, so it may only be used after the
    // platform has been created.
    size_t Calls(const std::string& name) const { return size_t(std::count(fake->calls.begin(), fake->calls.end(), name)); }
};

json FacebookSettings() { return json{{"graph_api_host", "http://127.0.0.1:9/"}, {"facebook_app_id", "app"}}; }

// In 3 s there is exactly one Init, for a guest as for a returning Facebook player, and no sign-in
// is tried after it. Only the returning player gets the log line. A press of the button is what
// leads to a second Init.
TEST(FacebookManager, AFailedInitialisationAsksToLogInAndIsNotRetriedByItself) {
    for (int fbLogin : {0, 1}) {
        SCOPED_TRACE(fbLogin);
        ScriptedPlatform platform([](fb::FakeFacebook& f) { f.initSucceeds = false; });
        OnlineSession s(FacebookSettings(), json{{"FBLogin", fbLogin}, {"fb_Userid", "10001"}});
        s->Step(3);
        EXPECT_EQ(s->Find("txtStatus")["text"], "Please login to continue.");
        EXPECT_EQ(platform.Calls("Init"), 1u);
        EXPECT_EQ(platform.Calls("LogIn"), 0u);
        EXPECT_EQ(s.LogCount("could not be initialised"), fbLogin == 1 ? 1u : 0u);
        // The button tries again.
        FBManager::instance->LoginWithFB();
        s->Step(0.1);
        EXPECT_EQ(platform.Calls("Init"), 2u);
    }
}

TEST(FacebookManager, APressBeforeThePlatformIsReadyOnlyInitialisesIt) {
    ScriptedPlatform platform;
    OnlineSession s(FacebookSettings());
    s->Send({{"cmd", "network"}, {"reachability", "none"}});
    s->Step(1.8);  // no network at creation: no platform call at all
    // Either is fine here: the platform may not have been created yet, or it exists and has not
    // been called.
    EXPECT_TRUE(platform.fake == nullptr || platform.fake->calls.empty());
    s->Send({{"cmd", "network"}, {"reachability", "lan"}});
    // The first press finds the platform uninitialised and is used up by Init; it does not go on
    // to sign in afterwards. It takes the second press to reach LogIn.
    s->Tap("LoginWithFB");
    s->Step(0.5);
    EXPECT_EQ(platform.Calls("Init"), 1u);
    EXPECT_EQ(platform.Calls("LogIn"), 0u);
    s->Tap("LoginWithFB");
    s->Step(0.5);
    EXPECT_EQ(platform.Calls("LogIn"), 1u);
    EXPECT_EQ(platform.fake->lastPermissions, (std::vector<std::string>{"public_profile", "email"}));
}

// None of the four endings may go on to ask for the profile or mark the player as signed in. The
// empty result has neither an error nor a cancel flag, so only its missing raw text sets it apart
// from a success.
TEST(FacebookManager, SignInResultsThatAreNotASuccessOnlyWriteTheLog) {
    struct Case {
        const char* what;
        bool noResult;
        fb::LoginResult result;
        const char* logged;
    } cases[] = {
        {"no result", true, {}, "Null Response\n"},
        {"error", false, {"denied by the platform", false, "raw"}, "Error - Check log for details"},
        {"cancelled", false, {"", true, "raw"}, "Cancelled - Check log for details"},
        {"empty", false, {"", false, ""}, "Empty Response\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform([&c](fb::FakeFacebook& f) {
            f.loginGivesNoResult = c.noResult;
            f.loginResult = c.result;
        });
        OnlineSession s(FacebookSettings());
        // Gives the initialisation time to finish; a press before that would only initialise and
        // no sign-in result would come.
        s->Step(1.8);
        s->Tap("LoginWithFB");
        s->Step(0.5);
        EXPECT_EQ(s.LogCount(c.logged), 1u);
        // rfind with position 0 tests the beginning of the call only, so this refuses each call
        // whose name starts with "Graph".
        for (const auto& call : platform.fake->calls) EXPECT_EQ(call.rfind("Graph", 0), std::string::npos) << call;
        EXPECT_EQ(s->Prefs().value("FBLogin", 0), 0);
    }
}

// The argument tells whether the game is visible, not whether it is hidden: false stops the clock
// and true lets it run again.
TEST(FacebookManager, TheVisibilityCallbackStopsAndRestartsGameTime) {
    ScriptedPlatform platform;
    OnlineSession s(FacebookSettings());
    s->Step(0.5);
    ASSERT_TRUE(platform.fake && platform.fake->onHide);
    platform.fake->onHide(false);
    const double t = s->engine().clock.time;
    s->Step(1);
    // Compared exactly, since a stopped clock must not move even by one frame.
    EXPECT_EQ(s->engine().clock.time, t);
    platform.fake->onHide(true);
    s->Step(1);
    EXPECT_NEAR(s->engine().clock.time, t + 1, 1e-6);
}

TEST(FacebookManager, SignOutLeavesFacebookAndShowsTheDefaultPicture) {
    ScriptedPlatform platform([](fb::FakeFacebook& f) {
        // The platform reports a session that is already open, so no press is needed to sign in.
        // The replies are found by their request text, which is why the picture is stored under
        // both texts that may ask for it.
        f.loggedInAtStart = true;
        fb::GraphResult profile;
        profile.ResultDictionary = {{"id", "10001"}, {"name", "Noor Test"}};
        f.graphReplies[FBManager::kProfileFields] = profile;
        fb::GraphResult picture;
        // The width of 128 serves as the mark of the Facebook picture: the avatar must have it
        // after sign-in and must have lost it after sign-out.
        picture.Texture = tw::Image::Create(128, 128);
        f.graphReplies[std::string("me/") + FBManager::kPictureSize] = picture;
        f.graphReplies["/me/picture"] = picture;
    });
    OnlineSession s(FacebookSettings(), json{{"FBLogin", 1}, {"fb_Userid", "10001"}});
    ASSERT_TRUE(s.StepUntil([&] { return s->Prefs().value("Login", 0) == 1; }));
    // The name and the picture come from separate requests, so a little more time is left for the
    // picture after Login has become 1.
    s->Step(0.5);
    tw::UiImage* avatar = s->engine().Find("TopBar/Avatar/Icon")->Get<tw::UiImage>();
    ASSERT_TRUE(avatar->picture);
    EXPECT_EQ(avatar->picture->width, 128);
    EXPECT_EQ(s->Find("UserName")["text"], "Noor Test");
    s->Tap("SettingBtn");
    s->Step(0.4);
    s->Tap("Logout_Btn");
    s->Step(0.4);
    s->Tap("Logout_Yes");
    s->Step(0.4);
    EXPECT_EQ(platform.Calls("LogOut"), 1u);
    EXPECT_EQ(s->Prefs()["FBLogin"], 0);
    EXPECT_EQ(s->Prefs()["fb_Userid"], "");
    EXPECT_NE(avatar->picture->width, 128);  // the person icon again
}

// The profile request is held back while the menu is open and answered only after a match has
// replaced it. The callback then finds its manager gone: it must not touch it, nor write "Noor
// Test" over the stored name.
TEST(FacebookManager, RepliesThatArriveAfterTheMenuIsGoneAreDropped) {
    ScriptedPlatform platform([](fb::FakeFacebook& f) {
        f.loggedInAtStart = true;
        f.holdGraph = true;
        fb::GraphResult profile;
        profile.ResultDictionary = {{"id", "10001"}, {"name", "Noor Test"}};
        f.graphReplies[FBManager::kProfileFields] = profile;
    });
    OnlineSession s(FacebookSettings(), json{{"FBLogin", 1}, {"fb_Userid", "10001"}, {"User_Name_String", "Before"}});
    s->Step(0.5);
    // Without a request already waiting, the release below would have nothing to deliver and the
    // test would pass without proving anything.
    ASSERT_GE(platform.Calls("Graph " + std::string(FBManager::kProfileFields)), 1u);
    s->Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", 2}, {"mode", "computer"}});
    ASSERT_EQ(FBManager::instance, nullptr);
    platform.fake->ReleaseGraph();
    s->Step(0.5);
    EXPECT_EQ(s->Prefs()["User_Name_String"], "Before");
}

}  // namespace
