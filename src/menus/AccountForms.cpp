/*
 * Links the menu's account forms, leaderboard and store button to the web client. A submit checks
 * the fields, lets MainMenu take them over and passes MainMenu's strings to the client; the
 * outcome comes back through LoginFailed, RegistrationFailed, Registered or SignedIn, which switch
 * panels and set the form's line. Without an enabled client the forms still check their fields,
 * but no request goes out.
 */
#include "menus/AccountForms.h"

#include "menus/ListItemCoinScript.h"
#include "menus/ListItemGamePlayedScript.h"
#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"
#include "menus/WebserviceController.h"
#include "online/share/ShareService.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/UiInput.h"
#include "platform/UiText.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"

AccountForms* AccountForms::Instance = nullptr;

namespace {
std::string FieldText(const tw::UiInput* f) { return f ? f->text : std::string(); }
// Null both when no controller exists and when it is not enabled, so callers need a single test
// before a request.
WebserviceController* Client() {
    auto* c = WebserviceController::Instance;
    return c && c->Enabled() ? c : nullptr;
}
}  // namespace

AccountForms::~AccountForms() {
    // A newer instance may have taken the pointer over in Awake; it must survive the older one's
    // destruction.
    if (Instance == this) Instance = nullptr;
}

void AccountForms::Awake() { Instance = this; }

void AccountForms::Start() {
    // Sets the state both ways, so controls the scene left active are hidden when there is no
    // client.
    for (tw::GameObject* o : onlineOnly)
        if (o) o->SetActive(Client() != nullptr);
    if (auto* c = Client()) c->CheckApkUpdateAwailable();
}

void AccountForms::Say(tw::UiText* line, const std::string& text, bool good) const {
    if (!line) return;
    line->text = text;
    line->color = good ? goodColor : troubleColor;
}

void AccountForms::SubmitLogin() {
    MainMenu* m = MainMenu::Instance;
    if (!m) return;
    // Taken before Submit_Login_Function runs, so nothing that call does to the fields can change
    // the result. The call is made for an incomplete form too; only the request is held back.
    const bool complete = !FieldText(m->Login_Email_Field).empty() && !FieldText(m->Login_Passward_Field).empty();
    m->Submit_Login_Function();
    if (!complete) return Say(loginMessage, kFillAll);
    Say(loginMessage, "");
    // The credentials come from MainMenu's static strings, not from the fields, so this has to
    // stay after Submit_Login_Function.
    if (auto* c = Client()) c->Login(MainMenu::User_Email_String, MainMenu::User_Passward_String);
}

void AccountForms::SubmitRegistration() {
    MainMenu* m = MainMenu::Instance;
    if (!m) return;
    bool complete = true;
    // Six fields are required. The referral code is sent along below but not checked, so leaving
    // it blank does not stop a registration. A field holding only spaces counts as filled.
    for (const tw::UiInput* f : {m->Reg_Username_Field, m->Reg_Email_Field, m->Reg_Passward_Field, m->Reg_ContectNo_Field,
                                 m->Reg_FirstName_Field, m->Reg_LastName_Field})
        complete = complete && !FieldText(f).empty();
    m->Submit_Signup_Function();
    if (!complete) return Say(registerMessage, kFillAll);
    Say(registerMessage, "");
    if (auto* c = Client())
        c->Register(MainMenu::RegUser_Username_String, MainMenu::RegUser_Passward_String, MainMenu::RegUser_Email_String,
                    MainMenu::RegUser_ContectNo_String, MainMenu::RegUser_FirstName_String,
                    MainMenu::RegUser_LastName_String, MainMenu::RegUser_Refcode_String);
}

void AccountForms::OpenLeaderboard() {
    MainMenu* m = MainMenu::Instance;
    if (!m) return;
    m->ShowLeaderboard();
    const bool account = WebserviceController::AccountSignedIn();
    if (auto* c = Client()) c->RefreshLeaderboard();
    // Only the wording is set here; whether the notes are visible is decided in FillLeaderboard,
    // from the lists of the reply.
    for (tw::GameObject* empty : {noEntriesEarners, noEntriesPlayers})
        if (empty)
            if (auto* t = empty->Get<tw::UiText>()) t->text = account ? kNoEntries : kNeedsAccount;
}

void AccountForms::OpenStore() {
    // Stays empty when there are no settings or they give no link; then nothing is opened, but the
    // update panel is still closed.
    std::optional<std::string> url;
    if (tw::Services::settings) url = tw::Services::settings->Require(tw::Setting::StoreListingUrl, "the store link");
    if (url) tw::share::ShareService::Current().OpenUrl(*url);
    if (MainMenu::Instance) MainMenu::Instance->EnableDisableUpdatePanel(false);
}

void AccountForms::LoginFailed(const std::string& line, bool) {
    MainMenu* m = MainMenu::Instance;
    if (!m) return;
    // The form comes back in front of the sign-in choice, with the reason on it.
    panel::Hide(m->LoginSignUp_Panel);
    panel::Show(m->Login_Panel);
    Say(loginMessage, line);
}

void AccountForms::RegistrationFailed(bool unreachable, const std::string& reason) {
    MainMenu* m = MainMenu::Instance;
    if (!m) return;
    panel::Show(m->Register_Panel);
    std::string line = unreachable ? kUnreachable : kRegisterFailed;
    // A server's reason is used only when the server answered. For example "name taken" becomes
    // "Registration failed. Name taken."; the test for an empty reason is also what makes line[0]
    // a real character. The cast is needed because toupper is undefined for negative char values.
    if (!unreachable && !reason.empty()) {
        line = reason;
        line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
        line = kRegisterFailed + std::string(" ") + line + ".";
    }
    Say(registerMessage, line);
}

void AccountForms::Registered(const std::string& email) {
    MainMenu* m = MainMenu::Instance;
    if (!m) return;
    panel::Hide(m->Register_Panel);
    panel::Show(m->Login_Panel);
    // The address is carried over to the log-in form, while the password is blanked and has to be
    // typed again.
    if (m->Login_Email_Field) m->Login_Email_Field->SetTextWithoutNotify(email);
    if (m->Login_Passward_Field) m->Login_Passward_Field->SetTextWithoutNotify("");
    Say(loginMessage, kRegistered, true);
}

void AccountForms::SignedIn() {
    MainMenu* m = MainMenu::Instance;
    if (!m) return;
    panel::SetNow(m->P_LoginPanel, 0);
    panel::SetNow(m->Login_Panel, 0);
    // Clears the line of an earlier refused attempt, so it is not there when the form is next
    // opened.
    Say(loginMessage, "");
}

// Without makeRow it returns before clearing, so the old rows and notes stay. Children are
// destroyed from last to first, which keeps the remaining indexes valid if one leaves the list at
// once.
void AccountForms::FillLeaderboard(const tw::backend::LeaderboardRes& res) {
    MainMenu* m = MainMenu::Instance;
    if (!m || !makeRow) return;
    // A new reply replaces the rows; it never adds a second copy.
    for (tw::GameObject* content : {m->topPlayersContent, m->topEarnerContent})
        if (content)
            for (int i = int(content->ChildCount()) - 1; i >= 0; --i) content->Child(size_t(i))->Destroy();
    // Rows keep the reply's order, with no sorting here: index 0 goes to makeRow for the top row
    // and is shown as "1".
    int i = 0;
    if (m->topPlayersContent)
        for (const auto& e : res.gamePlayed) {
            tw::GameObject* row = makeRow(m->topPlayersContent, i, false);
            auto* s = row->Add<ListItemGamePlayedScript>();
            // Labels are found by child name, so the row design has to use these names; a missing
            // one leaves its pointer null.
            s->noText = row->Find("noText") ? row->Find("noText")->Get<tw::UiText>() : nullptr;
            s->nameText = row->Find("nameText") ? row->Find("nameText")->Get<tw::UiText>() : nullptr;
            s->coinText = row->Find("coinText") ? row->Find("coinText")->Get<tw::UiText>() : nullptr;
            s->no = std::to_string(i + 1);
            s->name = e.UserName;
            s->gameplay = std::to_string(e.gamePlayed);
            ++i;
        }
    // The second list counts from the top again; without this its first row would continue the
    // other list's numbers.
    i = 0;
    if (m->topEarnerContent)
        for (const auto& e : res.UserCoins) {
            tw::GameObject* row = makeRow(m->topEarnerContent, i, true);
            auto* s = row->Add<ListItemCoinScript>();
            s->noText = row->Find("noText") ? row->Find("noText")->Get<tw::UiText>() : nullptr;
            s->nameText = row->Find("nameText") ? row->Find("nameText")->Get<tw::UiText>() : nullptr;
            s->coinText = row->Find("coinText") ? row->Find("coinText")->Get<tw::UiText>() : nullptr;
            s->no = std::to_string(i + 1);
            s->name = e.UserName;
            s->coin = std::to_string(e.coins);
            ++i;
        }
    // Each note follows its own list, so one can show while the other list has rows.
    if (noEntriesEarners) noEntriesEarners->SetActive(res.UserCoins.empty());
    if (noEntriesPlayers) noEntriesPlayers->SetActive(res.gamePlayed.empty());
}
