// The menu's start, the guest sign-in, the account forms, log-out and the back key,
// all through the real headless app.
#include <regex>

#include "MenuFixture.h"
#include "menus/MainMenu.h"
#include "platform/Engine.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

// The fixture has already stepped 0.2 s and the menu took over after 0.1 s, so the menu is 0.1 s
// old here. The two steps below then reach 1.4 s and 1.6 s, one on each side of the 1.5 s switch.
TEST(MenuStart, FirstLaunchShowsTheSignInScreenAfterOneAndAHalfSeconds) {
    MenuSession s;
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
    const std::string name = s.Prefs()["User_Name_String"].get<std::string>();
    EXPECT_TRUE(std::regex_match(name, std::regex("Guest[0-9]{1,3}"))) << name;
    EXPECT_EQ(s.TextOf("UserName"), name);
    EXPECT_EQ(s.Find("Enter_Name_Field")["text"], name);
    // Isto is the default game once the menu has run.
    EXPECT_EQ(s.Prefs()["ISTO"], 1);
    EXPECT_EQ(s.Prefs()["LUDO"], 0);

    s.Step(1.3);  // 1.4 s after the menu started
    EXPECT_EQ(s.ScaleOf("loadingPanel"), 1);
    EXPECT_EQ(s.ScaleOf("P_LoginPanel"), 0);
    s.Step(0.2);
    EXPECT_EQ(s.ScaleOf("loadingPanel"), 0);
    EXPECT_EQ(s.ScaleOf("P_LoginPanel"), 1);
    EXPECT_EQ(s.ScaleOf("LoginSignUp_Panel"), 1);
    // Accounts and Facebook are not connected: their buttons are not offered.
    for (const char* hidden : {"LoginBtn", "SignupBtn", "LoginWithFB", "OnClickSpinButton", "OpenWatchVideoPanel",
                               "ShowLeaderboard"})
        EXPECT_FALSE(s.Active(hidden)) << hidden;
}

TEST(MenuStart, SignedInPlayerGoesStraightToTheMenuWithStoredNameAndCoins) {
    MenuSession s;
    s.SetPref("Login", 1);
    s.SetPref("User_Name_String", "Mira");
    s.SetPref("coins", 4321);
    // The menu is loaded again after the preferences are written, so that its start-up reads them.
    // The 1.6 s step then passes the moment at which the sign-in screen would have opened.
    s.Load("SignUpLoginScene");
    s.Step(1.6);
    EXPECT_EQ(s.ScaleOf("P_LoginPanel"), 0);
    EXPECT_EQ(s.ScaleOf("loadingPanel"), 0);
    EXPECT_EQ(s.TextOf("UserName"), "Mira");
    EXPECT_EQ(s.TextOf("coinText"), "4321");
    EXPECT_EQ(s.Globals()["coins"], 4321);
    EXPECT_EQ(s.Globals()["userName"], "Mira");
}

TEST(GuestSignIn, TypedNamesAreStoredAndShown) {
    const std::string longName(200, 'w');
    struct Case {
        std::string typed;  // "" erases the offered name
        std::string shown;
        int guestLogin;
    } cases[] = {
        {"Anouk", "Anouk", 1},
        {"", "Guest", 0},  // an empty name becomes Guest without the guest flag
        {longName, longName, 1},
        {"Zoë 🎲🎉", "Zoë 🎲🎉", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.substr(0, 20));
        MenuSession s;
        s.Step(1.5);
        s.Sounds();
        s.TapAndSettle("Name_Edit_Pressed");
        EXPECT_EQ(s.ScaleOf("Enter_Name_Panel"), 1);
        EXPECT_EQ(s.ScaleOf("LoginSignUp_Panel"), 0);
        // Replace erases up to 400 characters, which clears the offered guest name, and types
        // nothing when the new text is empty. That is how the second row submits an empty field.
        s.Replace("Enter_Name_Field", c.typed);
        s.TapAndSettle("Enter_Name_Function");
        const json prefs = s.Prefs();
        EXPECT_EQ(prefs["User_Name_String"], c.shown);
        // The default of 0 covers a GuestLogin that was never stored, as can happen for the empty
        // name.
        EXPECT_EQ(prefs.value("GuestLogin", 0), c.guestLogin);
        EXPECT_EQ(prefs["Login"], 1);
        EXPECT_EQ(s.ScaleOf("P_LoginPanel"), 0);
        EXPECT_EQ(s.TextOf("UserName"), c.shown);
        EXPECT_EQ(s.TextOf("coinText"), "1000");
        EXPECT_EQ(s.Globals()["spinCount"], 1);
        // One click for opening the form and one for submitting it; typing adds none. The sounds
        // made before the first tap were dropped above.
        EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"Button_Sound", "Button_Sound"}));
    }
}

TEST(GuestSignIn, BackFromTheNameFormReturnsToTheChoice) {
    MenuSession s;
    s.Step(1.5);
    s.TapAndSettle("Name_Edit_Pressed");
    s.TapAndSettle("ClearEnterNamePanel");
    EXPECT_EQ(s.ScaleOf("Enter_Name_Panel"), 0);
    EXPECT_EQ(s.ScaleOf("LoginSignUp_Panel"), 1);
    EXPECT_EQ(s.Prefs().value("Login", 0), 0);
}

// The rows share one session, so the accepted one has to come last: it closes the form, while each
// refused row goes back to the sign-in choice for the next. The third row also needs the email
// typed in the second to be gone, or both fields would be filled and the form accepted.
TEST(AccountForms, LogInNeedsBothFields) {
    struct Case {
        std::string email, password;
        bool accepted;
    } cases[] = {{"", "", false}, {"a@b.c", "", false}, {"", "pw", false}, {"a@b.c", "pw", true}};
    MenuSession s;
    s.Step(1.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + "/" + c.password);
        // Static, so it would keep its value between rows and tests. Cleared first, it stays empty
        // unless this submit fills it.
        MainMenu::User_Email_String.clear();
        s.MenuCall("LoginBtn");  // the entry button waits for the account server
        s.Step(0.35);
        if (!c.email.empty()) s.Type("Login_Email_Field", c.email);
        if (!c.password.empty()) s.Type("Login_Passward_Field", c.password);
        s.Log();
        s.TapAndSettle("Submit_Login_Function");
        const auto log = s.Log();
        if (c.accepted) {
            EXPECT_EQ(s.ScaleOf("Login_Panel"), 0);
            EXPECT_EQ(MainMenu::User_Email_String, c.email);
            EXPECT_EQ(MainMenu::User_Passward_String, c.password);
        } else {
            EXPECT_EQ(s.ScaleOf("Login_Panel"), 1);
            EXPECT_EQ(MainMenu::User_Email_String, "");
            EXPECT_NE(std::find(log.begin(), log.end(), "Please Enter All Field"), log.end());
            s.TapAndSettle("ClearLoginPanel");
            EXPECT_EQ(s.ScaleOf("LoginSignUp_Panel"), 1);
        }
        EXPECT_FALSE(s.Prefs().contains("User_Email_String"));  // typed values stay in memory
    }
}

TEST(AccountForms, SignUpNeedsAllButTheReferralCode) {
    const char* fields[] = {"Reg_Username_Field", "Reg_Email_Field", "Reg_Passward_Field", "Reg_ContectNo_Field",
                            "Reg_FirstName_Field", "Reg_LastName_Field", "Reg_Refcode_Field"};
    struct Case {
        // 6 is the referral code, the one field whose absence is accepted here. Each field is
        // typed as v and its index, so an accepted form must hold v1 as the email and v3 as the
        // contact number.
        int leftEmpty;  // index into fields, -1 none
        bool accepted;
    } cases[] = {{-1, true}, {6, true}, {3, false}, {0, false}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftEmpty);
        MenuSession s;
        s.Step(1.5);
        MainMenu::RegUser_Email_String.clear();
        s.MenuCall("SignupBtn");
        s.Step(0.35);
        for (int i = 0; i < 7; ++i)
            if (i != c.leftEmpty) s.Type(fields[i], std::string("v") + std::to_string(i));
        s.TapAndSettle("Submit_Signup_Function");
        EXPECT_EQ(s.ScaleOf("Register_Panel"), c.accepted ? 0 : 1);
        EXPECT_EQ(MainMenu::RegUser_Email_String, c.accepted ? "v1" : "");
        if (c.accepted) EXPECT_EQ(MainMenu::RegUser_ContectNo_String, "v3");
    }
}

// Coins, FBLogin and fb_Userid are first set to values other than the expected ones, so each check
// proves a reset. Answering No closes only the question, and the settings stay open for the second
// try.
TEST(LogOut, ResetsTheStoredSignInAndWallet) {
    MenuSession s;
    s.SignInAsGuest("Pieter");
    s.SetPref("coins", 7777);
    s.SetPref("FBLogin", 1);
    s.SetPref("fb_Userid", "12345");
    s.TapAndSettle("SettingBtn");
    s.TapAndSettle("Logout_Btn");
    s.TapAndSettle("Logout_No");
    EXPECT_EQ(s.ScaleOf("P_LogoutPanel"), 0);
    s.TapAndSettle("Logout_Btn");
    // Empties the log, so the FBManager line looked for below must come from the confirmed
    // log-out.
    s.Log();
    s.TapAndSettle("Logout_Yes");
    const json p = s.Prefs();
    EXPECT_EQ(p["User_Name_String"], "Guest");
    EXPECT_EQ(p["Login"], 0);
    EXPECT_EQ(p["GuestLogin"], 0);
    EXPECT_EQ(p["FBLogin"], 0);
    EXPECT_EQ(p["fb_Userid"], "");
    EXPECT_EQ(p["coins"], 1000);
    EXPECT_EQ(s.TextOf("UserName"), "Guest");
    EXPECT_EQ(s.ScaleOf("P_SettingPanel"), 0);
    EXPECT_EQ(s.ScaleOf("P_LoginPanel"), 1);
    // The sign-in choice comes back with it, so the screen is never empty.
    EXPECT_EQ(s.ScaleOf("LoginSignUp_Panel"), 1);
    const auto log = s.Log();
    // rfind with position 0 matches only at the start of the line, so this looks for a line that
    // begins with the prefix.
    EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("FBManager:", 0) == 0; }),
              log.end());
    // And the player can sign in again.
    s.TapAndSettle("Name_Edit_Pressed");
    s.TapAndSettle("Enter_Name_Function");
    EXPECT_EQ(s.ScaleOf("P_LoginPanel"), 0);
}

TEST(BackKey, OnTheMenuTogglesTheQuitPanel) {
    MenuSession s;
    s.SignInAsGuest();
    // The default press lasts one frame at 60 frames a second, and the step after it lets the
    // panel animation finish before the next press.
    s.BackKey();
    s.Step(0.35);
    EXPECT_EQ(s.ScaleOf("Quit_Game_Panel"), 1);
    s.BackKey();
    s.Step(0.35);
    EXPECT_EQ(s.ScaleOf("Quit_Game_Panel"), 0);
    // Held down, the key opens the panel and closes it again once it is fully open.
    s.BackKey(0.5);
    s.Step(0.35);
    EXPECT_EQ(s.ScaleOf("Quit_Game_Panel"), 0);
    // Quit by touch.
    s.TapAndSettle("QuitBtn");
    s.TapOn("Quit_Yes");
    EXPECT_TRUE(s.engine().quitRequested);
}

TEST(BackKey, OnAFormReturnsToTheSignInChoice) {
    struct Case {
        const char* open;  // how the form is opened
        const char* form;
    } cases[] = {{"Name_Edit_Pressed", "Enter_Name_Panel"}, {"LoginBtn", "Login_Panel"}, {"SignupBtn", "Register_Panel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        MenuSession s;
        s.Step(1.5);
        // The log-in and sign-up buttons are hidden on the sign-in screen and cannot be tapped, so
        // their forms are opened through the menu call.
        if (std::string(c.open) == "Name_Edit_Pressed") s.TapOn(c.open);
        else s.MenuCall(c.open);
        s.Step(0.35);
        s.BackKey();
        s.Step(0.35);
        EXPECT_EQ(s.ScaleOf(c.form), 0);
        EXPECT_EQ(s.ScaleOf("LoginSignUp_Panel"), 1);
        // One press must do one thing: closing the form must not open the quit panel as well.
        EXPECT_EQ(s.ScaleOf("Quit_Game_Panel"), 0);
    }
}

TEST(SecondaryPanels, InfoSettingsAndOffersOpenAndClose) {
    MenuSession s;
    s.SignInAsGuest();
    // The info panel is switched by its active state with no animation, so it is checked right
    // after each tap. The panels in the table below are animated by scale and need a step first.
    EXPECT_FALSE(s.Active("Info_Panel"));
    s.TapOn("Info_Button_Preessed");
    EXPECT_TRUE(s.Active("Info_Panel"));
    s.TapOn("Info_Back_Button_Preessed");
    EXPECT_FALSE(s.Active("Info_Panel"));
    struct Case {
        const char* open;
        const char* panel;
        const char* close;
    } cases[] = {{"OnClickSpinButton", "spinPanel", "CloseSpinPanel"},
                 {"OpenWatchVideoPanel", "watch_VideoPanel", "CloseWatchVideoPanel"},
                 {"ShowLeaderboard", "leaderboardPanel", "HideLeaderboard"},
                 {"EnableDisableUpdatePanel", "updatePanel", "EnableDisableUpdatePanel"},
                 {"EnableDisableRefralPanel", "referralBonusPanel", "AddRefralToUser"}};
    // Set before the referral panel opens, so that the panel can show it. The text is read after
    // the loop, when the panel is closed again but still holds what it showed.
    s.SetGlobal("refCodeReward", "50");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // Opened by menu call because several of these entry buttons are hidden, while closing
        // goes through a real tap. The update panel uses the same name for both, so its second use
        // must close what the first opened.
        s.MenuCall(c.open);
        s.Step(0.35);
        EXPECT_EQ(s.ScaleOf(c.panel), 1);
        s.TapAndSettle(c.close);
        EXPECT_EQ(s.ScaleOf(c.panel), 0);
    }
    EXPECT_EQ(s.TextOf("referralBonusText"), "50");
}

}  // namespace
