// A player's account against the real server: registration, log-in and the
// profile refresh, the forms' messages, the referral bonus, the wallet mirror,
// the leaderboard and the version check.
#include "BackendFixture.h"
#include "menus/MainMenu.h"
#include "platform/GameObject.h"
#include "services/AccountEvents.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/Wallet.h"
#include "AccountStore.h"

using backend_test::GameWithServer;
using server_test::json;

namespace {

// Follows one new account from the sign-in screen to the menu. The forms, the order of requests,
// the saved values and the shown texts are checked together, since each stage uses what the one
// before it left behind.
TEST(AccountFlow, RegisterThenLogInShowsTheAccountsNameAndCoins) {
    GameWithServer g;
    g.game.Step(1.5);  // the sign-in screen
    for (const char* shown : {"LoginBtn", "SignupBtn", "ShowLeaderboard"}) EXPECT_TRUE(g.game.Active(shown)) << shown;
    // Read before anything is registered, so the later comparison can show that the name really
    // changed.
    const std::string guestName = g.game.Prefs()["User_Name_String"];

    g.RegisterInGame("Asha", "asha@example.test", "pw");
    // Registration opens the log-in form with the e-mail filled in.
    EXPECT_EQ(g.game.ScaleOf("Login_Panel"), 1);
    EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 0);
    EXPECT_EQ(g.game.Find("Login_Email_Field")["text"], "asha@example.test");
    EXPECT_EQ(g.game.TextOf("Login_Message"), "Account created. Log in with your password.");
    EXPECT_EQ(g.game.Prefs()["User_Email_String"], "asha@example.test");

    // The form is already open after registering, so the helper is told not to tap the log-in
    // button again.
    g.LogInInGame("asha@example.test", "pw", false);
    // The version check comes from opening the sign-in screen. A log-in then sets off a chain of
    // its own, first the profile and then the leaderboard lists, and the exact list also shows
    // that no request is sent twice.
    EXPECT_EQ(g.Paths(), (std::vector<std::string>{"/api/auth/getapkVersion", "/api/auth/register", "/api/auth/login",
                                                   "/api/auth/me", "/api/auth/getT20Records"}));
    EXPECT_EQ(g.game.ScaleOf("P_LoginPanel"), 0);
    EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 0);
    // The account's name and balance, not the guest's.
    EXPECT_NE(guestName, "Asha");
    EXPECT_EQ(g.game.TextOf("UserName"), "Asha");
    EXPECT_EQ(g.game.TextOf("coinText"), "1000");
    const json prefs = g.game.Prefs();
    EXPECT_EQ(prefs["Login"], 1);
    EXPECT_EQ(prefs["User_Name_String"], "Asha");
    EXPECT_EQ(g.game.Globals()["userName"], "Asha");
    EXPECT_TRUE(g.game.Send({{"cmd", "backend"}})["signed_in"].get<bool>());
    // The driver's list carries no secrets.
    const std::string answer = g.game.Send({{"cmd", "backend"}}).dump();
    EXPECT_EQ(answer.find("\"pw\""), std::string::npos);
    EXPECT_EQ(answer.find(g.game.Globals()["authToken"].get<std::string>()), std::string::npos);
}

TEST(AccountFlow, FormsSayWhatWentWrongAndNeverLeaveTheCoverUp) {
    GameWithServer g;
    // The account is made directly on the server, so the game itself holds nothing about it before
    // the first attempt.
    ASSERT_EQ(g.server.Register("Bo", "bo@example.test", "right").status, 200);
    g.game.Step(1.5);
    struct Case {
        const char* what;
        std::string email, password;
        // Both cases expect the same line, so the form does not tell whether an e-mail has an
        // account.
        std::string line;
    } cases[] = {
        {"wrong password", "bo@example.test", "wrong", "Wrong e-mail or password."},
        {"unknown e-mail", "nobody@example.test", "right", "Wrong e-mail or password."},
    };
    for (const Case& c : cases) {
        g.LogInInGame(c.email, c.password);
        EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 0) << c.what;
        EXPECT_EQ(g.game.ScaleOf("Login_Panel"), 1) << c.what;
        EXPECT_EQ(g.game.TextOf("Login_Message"), c.line) << c.what;
        // The default of 0 covers a player who has never logged in and may have no such key.
        EXPECT_NE(g.game.Prefs().value("Login", 0), 1) << c.what;
        // Closes the form so that the next round can open it again from the log-in button.
        g.game.TapAndSettle("ClearLoginPanel");
    }
    // Empty fields: the form says so and nothing is sent.
    const size_t before = g.Paths().size();
    g.game.TapAndSettle("LoginBtn");
    g.game.TapAndSettle("Submit_Login_Function");
    EXPECT_EQ(g.game.TextOf("Login_Message"), "Please fill in every field.");
    EXPECT_EQ(g.Paths().size(), before);
    g.game.TapAndSettle("ClearLoginPanel");

    // Only the e-mail is the same as the existing account's; the name and password differ, so the
    // refusal rests on the e-mail alone. The form stays open for another try.
    g.RegisterInGame("Bo again", "bo@example.test", "x");
    EXPECT_EQ(g.game.ScaleOf("Register_Panel"), 1);
    EXPECT_EQ(g.game.TextOf("Register_Message"), "Registration failed. That e-mail is already registered.");
    g.game.TapAndSettle("ClearRegPanel");

    // The server goes away: the player is told and can try again later.
    g.server.server().Stop();
    g.LogInInGame("bo@example.test", "right");
    EXPECT_EQ(g.game.ScaleOf("loadingPanel"), 0);
    EXPECT_EQ(g.game.TextOf("Login_Message"), "The server cannot be reached. Try again later.");
}

TEST(AccountFlow, EnterSendsItsFormAndGoodNewsIsNotShownAsTrouble) {
    GameWithServer g;
    g.game.Step(1.5);
    // Tells trouble from good news by the line's colour, more red than green, without fixing the
    // exact shade.
    auto redOverGreen = [&](const char* line) {
        const json c = g.game.Find(line)["color"];
        return c[0].get<double>() > c[1].get<double>();
    };
    // Registration sent by the enter key in its last field.
    g.game.TapAndSettle("SignupBtn");
    // The first entry spells out std::pair so that the type of the whole list can be deduced; the
    // others may then be plain braces.
    for (auto [field, text] : {std::pair{"Reg_Username_Field", "Eve"}, {"Reg_Email_Field", "eve@example.test"},
                               {"Reg_Passward_Field", "pw"}, {"Reg_ContectNo_Field", "5550100"},
                               {"Reg_FirstName_Field", "Eve"}, {"Reg_LastName_Field", "Last"}})
        g.Fill(field, text);
    // Enter goes to the form of the focused field, so the field is tapped before the key is sent.
    g.game.Tap("Reg_LastName_Field");
    g.game.Send({{"cmd", "key"}, {"key", "enter"}});
    g.Settle();
    EXPECT_EQ(g.game.ScaleOf("Login_Panel"), 1);
    EXPECT_EQ(g.game.TextOf("Login_Message"), "Account created. Log in with your password.");
    EXPECT_FALSE(redOverGreen("Login_Message"));

    // A refusal is shown in the trouble colour; then the right password logs in by enter.
    for (auto [password, signedIn] : {std::pair{"wrong", false}, {"pw", true}}) {
        g.Fill("Login_Passward_Field", password);
        g.game.Tap("Login_Passward_Field");
        g.game.Send({{"cmd", "key"}, {"key", "enter"}});
        g.Settle();
        EXPECT_EQ(g.game.Prefs().value("Login", 0) == 1, signedIn) << password;
        if (!signedIn) {
            EXPECT_EQ(g.game.TextOf("Login_Message"), "Wrong e-mail or password.");
            EXPECT_TRUE(redOverGreen("Login_Message"));
        }
    }
    EXPECT_EQ(g.game.ScaleOf("P_LoginPanel"), 0);
    EXPECT_EQ(g.game.TextOf("UserName"), "Eve");
    // With no field focused, enter does nothing.
    const size_t before = g.Paths().size();
    g.game.Send({{"cmd", "key"}, {"key", "enter"}});
    g.Settle();
    EXPECT_EQ(g.Paths().size(), before);
}

// One player's code is used by another who registers in the game; the first player then logs in
// and collects. The bonus waits on the server in between, so the test covers both accounts and the
// claim.
TEST(AccountFlow, ReferralBonusIsShownClaimedAndReset) {
    GameWithServer g;
    // The returned value is the player's token, which the next line needs to read the code from
    // the profile.
    const std::string inviter = g.server.NewPlayer("cy");
    const std::string code = g.server.Get("me", inviter).Json()["user"]["refCode"];
    g.game.Step(1.5);
    g.RegisterInGame("Dee", "dee@example.test", "pw", code);
    // Registration has left the log-in form open. It is closed because the helper below opens the
    // form itself.
    g.game.TapAndSettle("ClearLoginPanel");
    g.LogInInGame("cy@example.test", "pw");
    EXPECT_EQ(g.game.ScaleOf("referralBonusPanel"), 1);
    EXPECT_EQ(g.game.TextOf("referralBonusText"), "100");

    g.game.TapOn("AddRefralToUser");
    g.Settle();
    EXPECT_EQ(g.game.ScaleOf("referralBonusPanel"), 0);
    // The starting 1000 plus the bonus of 100; the label, the saved wallet and the server must all
    // agree on it.
    EXPECT_EQ(g.game.TextOf("coinText"), "1100");
    EXPECT_EQ(g.game.Prefs()["coins"], 1100);
    const json account = g.ServerProfile("cy@example.test");
    EXPECT_EQ(account["coinId"], 1100);
    // The server gives this amount as text, so it is compared with a string and not with a number.
    EXPECT_EQ(account["refCodeReward"], "0");
    const auto paths = g.Paths();
    // Only the last two requests matter here: the coins are added first and the waiting reward is
    // reset after that.
    EXPECT_EQ(std::vector<std::string>(paths.end() - 2, paths.end()),
              (std::vector<std::string>{"/api/auth/addCoin", "/api/auth/resetRefCodeReward"}));
}

// The same kinds of wallet change are made twice, first with an account and then as a guest. The
// first half must reach the server and the second half must send nothing.
TEST(AccountFlow, BetsPayoutsAndMatchesAreMirroredForAnAccountOnly) {
    GameWithServer g;
    ASSERT_EQ(g.server.Register("Eve", "eve@example.test", "pw").status, 200);
    g.game.Step(1.5);
    g.LogInInGame("eve@example.test", "pw");
    ASSERT_EQ(g.game.Prefs()["Login"], 1);

    // The wallet paths a bet, a payout and a match end take.
    GLOBALS::betAmount = 250;
    // The bet takes the wallet from 1000 to 750, and the payout of 400 below brings it to 1150.
    DataStorage::SetCoin(tw::Wallet::Subtract(DataStorage::GetCoins(), 250, "bet"));
    g.Settle();
    // Brings the wallet in memory level with the stored 750 before the payout is credited.
    GLOBALS::coins = DataStorage::GetCoins();
    tw::Wallet::Credit(400, "payout");
    tw::AccountEvents::MatchEnded();
    g.Settle();
    EXPECT_EQ(g.game.Prefs()["coins"], 1150);
    json account = g.ServerProfile("eve@example.test");
    EXPECT_EQ(account["coinId"], 1150);
    EXPECT_EQ(account["gamePlayed"], 1);
    // The mirror leaves the match's own amounts alone.
    EXPECT_EQ(GLOBALS::betAmount, 250);

    // Signed out and playing as a guest: the wallet stays on this device.
    MainMenu::Instance->Logout_Yes();
    g.game.Step(0.4);
    g.game.SignInAsGuest("Guesty");
    // Taken after the guest has signed in, so requests made on the way there are not counted
    // against the guest.
    const size_t sent = g.Paths().size();
    DataStorage::SetCoin(DataStorage::GetCoins() - 100);
    tw::AccountEvents::MatchEnded();
    g.Settle();
    EXPECT_EQ(g.Paths().size(), sent);
    // The profile is read by logging in at the server directly, outside the game, so the lookup
    // does not add to the game's own requests. The 100 taken from the guest must not show in the
    // account.
    EXPECT_EQ(g.ServerProfile("eve@example.test")["coinId"], 1150);
}

TEST(AccountFlow, LeaderboardOpensSwitchesTabsAndIsReplacedNotDoubled) {
    GameWithServer g;
    // These three and Fay make the four rows expected in both lists.
    for (const char* name : {"p1", "p2", "p3"}) g.server.NewPlayer(name);
    ASSERT_EQ(g.server.Register("Fay", "fay@example.test", "pw").status, 200);
    g.game.Step(1.5);
    g.LogInInGame("fay@example.test", "pw");
    g.game.TapAndSettle("ShowLeaderboard");
    EXPECT_EQ(g.game.ScaleOf("leaderboardPanel"), 1);
    // Counts the rows of one list. Without a menu it gives -1, a number no check expects, so the
    // test fails instead of following a null pointer.
    auto rows = [&](const char* content) { return MainMenu::Instance ? [&] {
        tw::GameObject* c = std::string(content) == "earn" ? MainMenu::Instance->topEarnerContent
                                                           : MainMenu::Instance->topPlayersContent;
        int n = 0;
        // A destroyed row can still be among the children, so it is left out; otherwise a refresh
        // could look like doubled rows.
        for (auto& child : c->children()) n += child->destroyed() ? 0 : 1;
        return n;
    }() : -1; };
    EXPECT_EQ(rows("earn"), 4);
    EXPECT_EQ(rows("games"), 4);
    EXPECT_EQ(g.game.TextOf("topEarnerContent/CoinRow/noText"), "1");
    EXPECT_FALSE(g.game.Active("topEarnerPanel/Empty"));

    // A second refresh replaces the rows.
    WebserviceController::Instance->AuthRequest(GLOBALS::authToken);
    g.Settle();
    EXPECT_EQ(rows("earn"), 4);
    EXPECT_EQ(rows("games"), 4);

    g.game.TapAndSettle("SwitchTopPanelBtn_topPlayersPanel");
    EXPECT_TRUE(g.game.Active("topPlayersPanel"));
    EXPECT_FALSE(g.game.Active("topEarnerPanel"));
}

// Counts requests for the lists over three moments: the log-in, an opening with an account and an
// opening as a guest. The total must go from 1 to 2 and then stay there.
TEST(AccountFlow, OpeningTheLeaderboardAsksForFreshListsOnlyWithAnAccount) {
    GameWithServer g;
    g.game.Step(1.5);
    auto leaderboardRequests = [&] {
        int n = 0;
        for (const std::string& p : g.Paths()) n += p == "/api/auth/getT20Records";
        return n;
    };
    // Signed in, each opening shows the lists as they are now.
    ASSERT_EQ(g.server.Register("Hal", "hal@example.test", "pw").status, 200);
    g.LogInInGame("hal@example.test", "pw");
    EXPECT_EQ(leaderboardRequests(), 1);  // the sign-in chain's
    // This player joins after the first lists were fetched, so the second row can only come from a
    // fresh request.
    g.server.NewPlayer("ivy");
    g.game.TapAndSettle("ShowLeaderboard");
    g.Settle();
    EXPECT_EQ(leaderboardRequests(), 2);
    EXPECT_EQ(MainMenu::Instance->topEarnerContent->ChildCount(), 2u);
    EXPECT_EQ(g.game.TextOf("topEarnerPanel/Empty"), "No entries yet");
    // The text is set even while the line is hidden, so its being inactive is checked apart from
    // its wording.
    EXPECT_FALSE(g.game.Active("topEarnerPanel/Empty"));
    g.game.TapAndSettle("HideLeaderboard");

    // A guest is told the lists need an account, and nothing is sent.
    MainMenu::Instance->Logout_Yes();
    g.game.Step(0.4);
    g.game.SignInAsGuest("Guesty");
    g.game.TapAndSettle("ShowLeaderboard");
    g.Settle();
    // The total is still 2, so the guest's opening sent nothing even though the panel was shown.
    EXPECT_EQ(leaderboardRequests(), 2);
    EXPECT_EQ(g.game.TextOf("topEarnerPanel/Empty"), "Log in to see the leaderboard");
}

TEST(VersionCheck, TheUpdatePanelOpensOnlyForANewerPublishedVersion) {
    // The table below is written against this version; if it changes, the expected panels have to
    // be worked out again.
    ASSERT_EQ(WebserviceController::AppVersion(), "1.0.0");
    struct Case {
        const char* published;  // nullptr: none published
        // The scale of the panel, where 0 is closed and 1 is open. For example, 1.10 opens it
        // because the second part, 10, is greater than 0, while text that is no version leaves it
        // closed.
        float panel;
    } cases[] = {{nullptr, 0}, {"0.9", 0}, {"1.0", 0}, {"1.0.0", 0}, {"1.0.1", 1}, {"1.10", 1}, {"not a version", 0}};
    for (const Case& c : cases) {
        tws::ServerOptions o = server_test::TestOptions("");
        // Each case has its own server and game, so a version published in one round cannot reach
        // the next.
        GameWithServer g(o);
        if (c.published) g.server.server().store().SetSetting("apkversion", c.published);
        // The scene is loaded after the version is stored, because opening it is what sends the
        // check.
        g.game.Load("SignUpLoginScene");
        g.Settle();
        EXPECT_EQ(g.game.ScaleOf("updatePanel"), c.panel) << (c.published ? c.published : "none");
        // The check must be sent even when nothing is published; otherwise a closed panel would
        // prove nothing.
        EXPECT_EQ(g.Paths().back(), "/api/auth/getapkVersion");
    }
}

TEST(Accounts, StayHiddenWithoutABackendAddress) {
    // A plain menu session sets no backend address, and the fixture of the other tests removes its
    // own when it ends, so the order of the tests does not matter.
    menu_test::MenuSession s;
    s.Step(1.5);
    for (const char* hidden : {"LoginBtn", "SignupBtn", "ShowLeaderboard"}) EXPECT_FALSE(s.Active(hidden)) << hidden;
    EXPECT_FALSE(s.Send({{"cmd", "backend"}})["enabled"].get<bool>());
    // Hidden buttons alone would not show that the client is quiet; the empty list also rules out
    // a version check at the start.
    EXPECT_TRUE(s.Send({{"cmd", "backend"}})["requests"].empty());
}

}  // namespace
