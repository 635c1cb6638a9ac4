/*
 * Drives the menu scene's panels and the sign-in state behind them. That state lives in stored
 * flags such as Login and FBLogin, which the sign-in and log-out handlers write and which the
 * start-up check and the back key read. Awake publishes the instance and hands CheckInternet and
 * FBManager callbacks into this object; the destructor takes them back. Start fills in the
 * player's name and schedules the automatic sign-in. From then on button handlers show and hide
 * panels, while Update routes the back key.
 */
#include "menus/MainMenu.h"

#include <string>

#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "match/SoundHandler.h"
#include "online/ads/GoogleAdMobController.h"
#include "menus/MenuBack.h"
#include "menus/PanelAnim.h"
#include "online/facebook/FBManager.h"
#include "online/net/CheckInternet.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/Services.h"
#include "platform/UiInput.h"
#include "platform/UiText.h"

MainMenu* MainMenu::Instance = nullptr;

std::string MainMenu::User_Name_String, MainMenu::User_Email_String, MainMenu::User_Passward_String;
std::string MainMenu::RegUser_Username_String, MainMenu::RegUser_Email_String, MainMenu::RegUser_Passward_String,
    MainMenu::RegUser_ContectNo_String, MainMenu::RegUser_FirstName_String, MainMenu::RegUser_LastName_String,
    MainMenu::RegUser_Refcode_String;

namespace {
constexpr const char* kMenuScene = "SignUpLoginScene";
constexpr const char* kEmptyFieldLine = "Please Enter All Field";

void SetText(tw::UiText* t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

MainMenu::~MainMenu() {
    // The callbacks capture this object, so they must go when it does. If a newer menu has already
    // taken over Instance, the callbacks are its own and stay.
    if (Instance == this) {
        Instance = nullptr;
        CheckInternet::hideMenuLoadingCover = nullptr;
        CheckInternet::menuInternetPanel = nullptr;
        FBManager::menuFacebookSignedIn = nullptr;
        FBManager::showMenuLoadingCover = nullptr;
    }
}

void MainMenu::Awake() {
    Instance = this;
    // The panel pointers are read when a callback runs, not here, so a later change to them is
    // picked up.
    CheckInternet::hideMenuLoadingCover = [this] { panel::SetNow(loadingPanel, 0); };
    CheckInternet::menuInternetPanel = [this] { return internetInfo_Panel; };
    FBManager::menuFacebookSignedIn = [this] { FBLoginBtn(); };
    FBManager::showMenuLoadingCover = [this] { panel::SetNow(loadingPanel, 1); };
}

// A missing field reads as empty, so the forms treat an unassigned required field as one not
// filled in.
std::string MainMenu::FieldText(const tw::UiInput* field) { return field ? field->text : std::string(); }

void MainMenu::ClearField(tw::UiInput* field) {
    if (field) field->SetTextWithoutNotify("");
}

// ---- Scene start and automatic sign-in -------------------------------------------

void MainMenu::Start() {
    // Seeds the name just once; after that the stored name wins, including the "Guest" that a
    // log-out writes.
    if (!tw::Prefs::HasKey("User_Name_String")) tw::Prefs::SetString("User_Name_String", DataStorage::GetName());
    const std::string stored = tw::Prefs::GetString("User_Name_String");
    SetText(UserName, stored);
    if (Enter_Name_Field) Enter_Name_Field->SetTextWithoutNotify(stored);
    if (!isTesting) Invoke("AutoNetLogin", kAutoLoginDelay, [this] { AutoNetLogin(); });
}

void MainMenu::AutoNetLogin() {
    // The scene can change during the delay, so the sign-in goes ahead only if the menu scene is
    // still the active one.
    if (tw::Engine::Get().activeSceneName() == kMenuScene) AutoLoginFb();
}

void MainMenu::AutoLoginFb() {
    // Login is tested first because a finished Facebook sign-in leaves both flags at 1, and then
    // the player's data can be shown at once.
    if (tw::Prefs::GetInt("Login") == 1) {
        UpdateUserName();
    } else if (tw::Prefs::GetInt("FBLogin") == 1) {
        // Facebook's own start-up check completes the sign-in.
    } else {
        panel::SetNow(P_LoginPanel, 1);
    }
    // The loading cover goes in all three cases, even while Facebook's check is still to finish.
    panel::SetNow(loadingPanel, 0);
}

// Unlike AutoLoginFb, this works on the sign-in choice panel and looks at GuestLogin instead of
// FBLogin. A guest who is not signed in falls through both branches, and nothing changes.
void MainMenu::AutoLogin() {
    if (tw::Prefs::GetInt("Login") == 1) {
        panel::Hide(LoginSignUp_Panel, 0.1);
        email = tw::Prefs::GetString("User_Email_String");
        pw = tw::Prefs::GetString("User_Passward_String");
        UpdateUserName();
    } else if (tw::Prefs::GetInt("GuestLogin") != 1) {
        tw::Log::Write("MainMenu: nobody is signed in; showing the sign-in choice");
        panel::Show(LoginSignUp_Panel);
        panel::SetNow(loadingPanel, 0);
    }
}

void MainMenu::UpdateUserName() {
    // Reloads name and coins from DataStorage into GLOBALS, then writes the name back to the
    // preferences before the label reads it from there. Values held only in GLOBALS, such as the
    // coins set by Enter_Name_Function, are replaced here.
    GLOBALS::userName = DataStorage::GetName();
    GLOBALS::coins = DataStorage::GetCoins();
    tw::Prefs::SetString("User_Name_String", GLOBALS::userName);
    SetText(UserName, tw::Prefs::GetString("User_Name_String"));
    SetText(coinText, std::to_string(GLOBALS::coins));
}

void MainMenu::Close_LoadingPanel() { panel::SetNow(loadingPanel, 0); }

// ---- Sign-in choice and forms ----------------------------------------------------

void MainMenu::LoginBtn() {
    SoundHandler::PlayClick();
    ClearField(Login_Email_Field);
    ClearField(Login_Passward_Field);
    panel::Hide(LoginSignUp_Panel);
    panel::Show(Login_Panel);
}

void MainMenu::Enter_Login_Pressed() {
    SoundHandler::PlayClick();
    panel::Show(Login_Panel);
    if (Enter_Name_Field) Enter_Name_Field->SetTextWithoutNotify(tw::Prefs::GetString("User_Name_String"));
}

void MainMenu::Submit_Login_Function() {
    SoundHandler::PlayClick();
    // One empty entry is enough to refuse the form: the panel stays open and the earlier saved
    // entries are kept.
    if (FieldText(Login_Email_Field).empty() || FieldText(Login_Passward_Field).empty()) {
        tw::Log::Write(kEmptyFieldLine);
        return;
    }
    // These are static members, so the entries outlive this menu object.
    User_Email_String = FieldText(Login_Email_Field);
    User_Passward_String = FieldText(Login_Passward_Field);
    panel::Hide(Login_Panel);
}

void MainMenu::SignupBtn() {
    SoundHandler::PlayClick();
    panel::Hide(LoginSignUp_Panel);
    panel::Show(Register_Panel);
    for (tw::UiInput* f : {Reg_Email_Field, Reg_Passward_Field, Reg_Username_Field, Reg_ContectNo_Field,
                           Reg_FirstName_Field, Reg_LastName_Field, Reg_Refcode_Field})
        ClearField(f);
}

void MainMenu::Submit_Signup_Function() {
    SoundHandler::PlayClick();
    // The referral code is optional; the others are tested in this order.
    for (const tw::UiInput* f : {Reg_Username_Field, Reg_Email_Field, Reg_Passward_Field, Reg_ContectNo_Field,
                                 Reg_FirstName_Field, Reg_LastName_Field})
        if (FieldText(f).empty()) {
            tw::Log::Write(kEmptyFieldLine);
            // Leaves before anything is copied, so the saved entries never mix an old form with a
            // half-filled new one.
            return;
        }
    RegUser_Username_String = FieldText(Reg_Username_Field);
    RegUser_Email_String = FieldText(Reg_Email_Field);
    RegUser_Passward_String = FieldText(Reg_Passward_Field);
    RegUser_ContectNo_String = FieldText(Reg_ContectNo_Field);
    RegUser_FirstName_String = FieldText(Reg_FirstName_Field);
    RegUser_LastName_String = FieldText(Reg_LastName_Field);
    RegUser_Refcode_String = FieldText(Reg_Refcode_Field);
    panel::Hide(Register_Panel);
}

void MainMenu::Name_Edit_Pressed() {
    SoundHandler::PlayClick();
    panel::Show(Enter_Name_Panel);
    panel::Hide(LoginSignUp_Panel, 0.1);
    if (Enter_Name_Field) Enter_Name_Field->SetTextWithoutNotify(tw::Prefs::GetString("User_Name_String"));
}

void MainMenu::Enter_Name_Function() {
    SoundHandler::PlayClick();
    const std::string typed = FieldText(Enter_Name_Field);
    if (typed.empty()) {
        tw::Prefs::SetString("User_Name_String", "Guest");
        SetText(UserName, "Guest");
    } else {
        User_Name_String = typed;
        tw::Prefs::SetString("User_Name_String", typed);
        SetText(UserName, typed);
        // Set for a typed name but not for the "Guest" fallback. AutoLogin reads this flag and,
        // when it is 1, does not bring up the sign-in choice.
        tw::Prefs::SetInt("GuestLogin", 1);
    }
    // Changes the values in memory only; the stored coins are not touched here.
    GLOBALS::spinCount = 1;
    GLOBALS::coins = 1000;
    panel::Hide(Enter_Name_Panel);
}

void MainMenu::LoginGuest() {
    UpdateUserName();
    panel::SetNow(loadingPanel, 0);
    panel::SetNow(P_LoginPanel, 0);
    // From now on AutoLoginFb goes straight to UpdateUserName at scene start, and Update hands the
    // back key to menu_back.
    tw::Prefs::SetInt("Login", 1);
    tw::Prefs::SetInt("BackendLogin", 0);  // a guest or Facebook player: no account to mirror
}

void MainMenu::FBLoginBtn() {
    tw::Log::Write("Login Guest by facebook");
    // Set before the delay, so the back key already counts the player as signed in while
    // LoginGuest is pending. LoginGuest then completes the sign-in for Facebook players as well.
    tw::Prefs::SetInt("FBLogin", 1);
    Invoke("LoginGuest", kFbLoginDelay, [this] { LoginGuest(); });
}

void MainMenu::ClearLoginPanel() {
    panel::Show(LoginSignUp_Panel);
    panel::Hide(Login_Panel);
}

void MainMenu::ClearRegPanel() {
    panel::Show(LoginSignUp_Panel);
    panel::Hide(Register_Panel);
}

void MainMenu::ClearEnterNamePanel() {
    panel::Hide(Enter_Name_Panel);
    panel::Show(LoginSignUp_Panel);
}

// ---- Log-out ---------------------------------------------------------------------

void MainMenu::Logout_Btn() { panel::Show(P_LogoutPanel); }
void MainMenu::Logout_No() { panel::Hide(P_LogoutPanel); }

void MainMenu::Logout_Yes() {
    panel::Hide(P_LogoutPanel);
    panel::Hide(P_SettingPanel);
    panel::Show(P_LoginPanel);
    // A sign-in earlier in this visit closed the choice panel; without it the
    // sign-in screen would come back empty.
    if (!panel::ScaleIs(LoginSignUp_Panel, 1)) panel::Show(LoginSignUp_Panel);
    tw::Prefs::SetString("User_Name_String", "Guest");
    SetText(UserName, "Guest");
    // With Login and FBLogin both at 0, the next automatic sign-in shows the login panel instead
    // of restoring this player.
    tw::Prefs::SetInt("Login", 0);
    tw::Prefs::SetInt("BackendLogin", 0);
    tw::Prefs::SetInt("GuestLogin", 0);
    tw::Prefs::SetInt("FBLogin", 0);
    tw::Prefs::SetString("fb_Userid", "");
    // Puts the stored balance back to a new player's 1000. The coin label is not redrawn here;
    // UpdateUserName does that at the next sign-in.
    tw::Prefs::SetInt("coins", 1000);
    if (FBManager::instance) FBManager::instance->LogoutFromFB();
}

// ---- Secondary panels --------------------------------------------------------------

void MainMenu::EnableDisablePanel(tw::GameObject* p, bool status) {
    if (status) panel::Show(p);
    else panel::Hide(p);
}

void MainMenu::Quit_Yes() { tw::Engine::Get().Quit(); }
void MainMenu::Quit_No() { panel::Hide(Quit_Game_Panel); }

void MainMenu::Info_Button_Preessed() {
    if (Info_Panel) Info_Panel->SetActive(true);
}

void MainMenu::Info_Back_Button_Preessed() {
    if (Info_Panel) Info_Panel->SetActive(false);
}

void MainMenu::OpenWatchVideoPanel() { panel::Show(watch_VideoPanel); }
void MainMenu::CloseWatchVideoPanel() { panel::Hide(watch_VideoPanel); }

void MainMenu::WatchVideoBtn() {
    if (GoogleAdMobController::instance) GoogleAdMobController::instance->ShowRewardedAd();
    // Marks the next reward as asked for by this button rather than by the wheel. The ad
    // controller reads and clears the flag through the hooks that FortuneWheelManager installs.
    isWatchVideoBtn = true;
}

void MainMenu::OnClickSpinButton() {
    SoundHandler::PlayClick();
    panel::Show(spinPanel);
}

void MainMenu::CloseSpinPanel() {
    SoundHandler::PlayClick();
    panel::Hide(spinPanel);
}

void MainMenu::NotEnoughCoin_Button_Preessed() { panel::Hide(notEnoughCoinPanel); }
void MainMenu::CloseInternetPanel() { panel::Hide(internetInfo_Panel); }

void MainMenu::EnableDisableRefralPanel(bool status) {
    // Refreshed on closing too, which does no harm as the panel is on its way out.
    SetText(referralBonusText, GLOBALS::refCodeReward);
    // Scales the panel with its own tween, using the same easing both ways, instead of going
    // through the panel helpers.
    if (referralBonusPanel)
        tw::Engine::Get().tweens.Scale(referralBonusPanel, status ? tw::Vec3{1, 1, 1} : tw::Vec3{0, 0, 0}, panel::kSeconds,
                                       tw::Ease::InBack);
}

void MainMenu::AddRefralToUser() { EnableDisableRefralPanel(false); }

void MainMenu::EnableDisableUpdatePanel(bool status) { EnableDisablePanel(updatePanel, status); }

void MainMenu::UpdateGame() {}

void MainMenu::LoadInsAd() {
    if (GoogleAdMobController::instance) GoogleAdMobController::instance->ShowInterstitialAd();
}

void MainMenu::ShowLeaderboard() { panel::Show(leaderboardPanel); }
void MainMenu::HideLeaderboard() { panel::Hide(leaderboardPanel); }

void MainMenu::SwitchTopPanelBtn(tw::GameObject* p) {
    // Both lists are hidden before the chosen one is shown, so p may be either of them. A null p
    // leaves both hidden.
    if (topEarnerPanel) topEarnerPanel->SetActive(false);
    if (topPlayersPanel) topPlayersPanel->SetActive(false);
    if (p) p->SetActive(true);
}

// ---- Back key ----------------------------------------------------------------------

void MainMenu::Update() {
    const auto& input = tw::Engine::Get().input;
    // A press shorter than a frame still counts.
    const bool fresh = input.GetBackKeyDown();
    if (!input.GetBackKey() && !fresh) return;
    // True when the sign-in choice is fully open or a player is signed in. The chain further down
    // therefore runs only for a player who is not signed in and has some other panel in front.
    const bool menuProper = panel::ScaleIs(LoginSignUp_Panel, 1) || tw::Prefs::GetInt("FBLogin") == 1 ||
                            tw::Prefs::GetInt("Login") == 1;
    if (menuProper) {
        // Gets both the held state and the fresh press, so the handler can tell a new press from a
        // key kept down.
        menu_back::Handle(*this, input.GetBackKey(), fresh);
        return;
    }
    // The first match wins, so one pass closes at most one panel. A scale other than 0 counts as
    // open, which includes a panel still growing or shrinking. Info_Panel is tested by its active
    // state instead, because its buttons switch it on and off without scaling.
    if (watch_VideoPanel && !panel::ScaleIs(watch_VideoPanel, 0)) CloseWatchVideoPanel();
    else if (Register_Panel && !panel::ScaleIs(Register_Panel, 0)) ClearRegPanel();
    else if (Login_Panel && !panel::ScaleIs(Login_Panel, 0)) ClearLoginPanel();
    else if (Enter_Name_Panel && !panel::ScaleIs(Enter_Name_Panel, 0)) ClearEnterNamePanel();
    else if (Info_Panel && Info_Panel->activeSelf()) Info_Back_Button_Preessed();
}
