/*
 * Declares the menu scene's controller: nullable pointers to the scene's objects, the typed form
 * values, and the operations that open, close and submit its screens. Other menu code reaches it
 * through Instance; the names panel swaps two of its panels, and menu_back::Handle reads the panel
 * pointers to find the front one, then runs the matching back operation. That makes the panels
 * shared state: the back key judges most of them by the scale and activity of the object itself,
 * not by a flag kept in this class.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

namespace tw {
class GameObject;
class UiText;
class UiInput;
}  // namespace tw

// The controller of the menu scene: the sign-in screens and forms, the player's
// name and coins, and the secondary panels. Panels are open at scale 1 and
// closed at scale 0.
class MainMenu : public tw::Component {
public:
    // Callers test this for null before use, since a scene may run without a menu.
    static MainMenu* Instance;

    // ---- Scene references (set by the scene design) ------------------------------
    bool isTesting = false;  // true: no automatic sign-in at scene start
    // The scene pointers start as null, and one that the scene leaves unset stays null, so each
    // use needs a test. The back key treats this panel as the lowest layer of those judged by
    // scale.
    tw::GameObject* Root = nullptr;
    tw::GameObject* P_BoardSelection = nullptr;
    tw::GameObject* P_CompBoardSelection = nullptr;
    tw::GameObject* P_OneOnOneGlobalBoardSelection = nullptr;
    tw::GameObject* P_FourPlayerGlobalBoardSelection = nullptr;
    tw::GameObject* P_LoginPanel = nullptr;
    tw::GameObject* P_LogoutPanel = nullptr;
    tw::GameObject* P_SettingPanel = nullptr;
    tw::GameObject* P_NameColorSelection = nullptr;
    tw::GameObject* Btn_Sound = nullptr;
    tw::UiText* UserName = nullptr;
    // Checked by the back key before any other panel. While its scale is animating the key does
    // nothing, so one order finishes before the next.
    tw::GameObject* Quit_Game_Panel = nullptr;
    // The back key judges this one by its active flag, not its scale, so hiding it by scale alone
    // would leave it counted as open.
    tw::GameObject* Info_Panel = nullptr;
    tw::GameObject* internetInfo_Panel = nullptr;
    tw::GameObject* Enter_Name_Panel = nullptr;
    tw::UiInput* Enter_Name_Field = nullptr;
    tw::GameObject* LoginSignUp_Panel = nullptr;
    tw::GameObject* Login_Panel = nullptr;
    tw::UiInput* Login_Email_Field = nullptr;
    tw::UiInput* Login_Passward_Field = nullptr;
    tw::GameObject* Register_Panel = nullptr;
    tw::UiInput* Reg_Username_Field = nullptr;
    tw::UiInput* Reg_Passward_Field = nullptr;
    tw::UiInput* Reg_Email_Field = nullptr;
    tw::UiInput* Reg_ContectNo_Field = nullptr;
    tw::UiInput* Reg_FirstName_Field = nullptr;
    tw::UiInput* Reg_LastName_Field = nullptr;
    tw::UiInput* Reg_Refcode_Field = nullptr;
    tw::GameObject* spinPanel = nullptr;
    tw::GameObject* spinWheel = nullptr;
    tw::UiText* spinMessageText = nullptr;
    tw::UiText* coinText = nullptr;
    std::vector<tw::GameObject*> gamePlayObjectList;

    // Typed values, kept in memory for the run of the app.
    static std::string User_Name_String, User_Email_String, User_Passward_String;
    // Static, so these belong to the class: a menu object created later finds what an earlier one
    // left here.
    static std::string RegUser_Username_String, RegUser_Email_String, RegUser_Passward_String,
        RegUser_ContectNo_String, RegUser_FirstName_String, RegUser_LastName_String, RegUser_Refcode_String;

    tw::GameObject* loadingPanel = nullptr;
    tw::GameObject* notEnoughCoinPanel = nullptr;
    tw::GameObject* leaderboardPanel = nullptr;
    tw::GameObject* topEarnerPanel = nullptr;
    tw::GameObject* topPlayersPanel = nullptr;
    tw::GameObject* topEarnerContent = nullptr;
    tw::GameObject* topPlayersContent = nullptr;
    tw::GameObject* referralBonusPanel = nullptr;
    tw::UiText* referralBonusText = nullptr;
    tw::GameObject* updatePanel = nullptr;
    tw::GameObject* watch_VideoPanel = nullptr;
    bool isWatchVideoBtn = false;
    // Unlike the static strings above, these live and die with the component.
    std::string uname, passward, email, pw;

    // Delay of the automatic sign-in after the scene starts, seconds.
    static constexpr double kAutoLoginDelay = 1.5;
    static constexpr double kFbLoginDelay = 2.5;

    ~MainMenu() override;
    void Awake() override;
    void Start() override;
    void Update() override;  // the back key

    // ---- Automatic sign-in -------------------------------------------------------
    void AutoNetLogin();
    void AutoLoginFb();
    void AutoLogin();
    void UpdateUserName();
    void Close_LoadingPanel();

    // ---- Sign-in choice and forms -----------------------------------------------
    void LoginBtn();
    void Enter_Login_Pressed();
    void Submit_Login_Function();
    void SignupBtn();
    void Submit_Signup_Function();
    void Name_Edit_Pressed();
    void Enter_Name_Function();
    void LoginGuest();
    void FBLoginBtn();
    void ClearLoginPanel();
    void ClearRegPanel();
    void ClearEnterNamePanel();

    // ---- Log-out -------------------------------------------------------------------
    void Logout_Btn();
    void Logout_No();
    void Logout_Yes();

    // ---- Secondary panels ---------------------------------------------------------
    void EnableDisablePanel(tw::GameObject* panel, bool status);
    void Quit_Yes();
    // The back key calls this too, once the quit panel is open and has stopped moving.
    void Quit_No();
    void Info_Button_Preessed();
    void Info_Back_Button_Preessed();
    void OpenWatchVideoPanel();
    void CloseWatchVideoPanel();
    void WatchVideoBtn();
    void OnClickSpinButton();
    void CloseSpinPanel();
    void NotEnoughCoin_Button_Preessed();
    void CloseInternetPanel();
    // The back key passes false to close the panel.
    void EnableDisableRefralPanel(bool status);
    void AddRefralToUser();
    void EnableDisableUpdatePanel(bool status);
    void UpdateGame();
    void LoadInsAd();

    // ---- Leaderboard panel (its lists are filled by the backend client) ----------
    void ShowLeaderboard();
    void HideLeaderboard();
    void SwitchTopPanelBtn(tw::GameObject* panel);

private:
    // Static, so it sees only the field it is given and no other state of the menu.
    static std::string FieldText(const tw::UiInput* field);
    static void ClearField(tw::UiInput* field);
};
