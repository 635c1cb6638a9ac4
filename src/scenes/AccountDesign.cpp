#include "scenes/AccountDesign.h"

#include "menus/AccountForms.h"
#include "menus/MainMenu.h"
#include "menus/WebserviceController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "platform/UiInput.h"
#include "platform/UiText.h"
#include "scenes/SceneKit.h"

using tw::GameObject;

namespace accountdesign {

namespace {
constexpr float kRowHeight = 104;
constexpr float kRowTop = 480;

// Points a button at a new action, in place of what the design gave it.
void Rewire(GameObject* button, std::function<void()> fn) {
    if (!button) return;
    if (auto* b = button->Get<tw::UiButton>()) {
        b->onClick.clear();
        b->AddListener(std::move(fn));
    }
}

tw::UiText* MessageLine(GameObject* card, const char* name, tw::Vec2 pos) {
    GameObject* line = kit::Text(card, name, pos, {780, 56}, "", 36, kit::color::Danger, true);
    return line->Get<tw::UiText>();
}
}  // namespace

void BuildAccountParts(tw::Scene& scene, GameObject* canvas, MainMenu* m) {
    // Long-lived: the first copy survives every scene load; a later copy stays idle.
    scene.Create("WebserviceController")->Add<WebserviceController>();
    auto* forms = scene.Create("AccountForms")->Add<AccountForms>();
    for (const char* name : {"LoginBtn", "SignupBtn", "ShowLeaderboard"})
        if (GameObject* o = canvas->Find(name)) forms->onlineOnly.push_back(o);

    Rewire(canvas->Find("Submit_Login_Function"), [forms] { forms->SubmitLogin(); });
    Rewire(canvas->Find("Submit_Signup_Function"), [forms] { forms->SubmitRegistration(); });
    forms->troubleColor = kit::color::Danger;
    forms->goodColor = kit::color::Success;
    // Enter in a field sends its form, as the form's button does.
    for (tw::UiInput* f : {m->Login_Email_Field, m->Login_Passward_Field})
        if (f) f->onSubmit.push_back([forms] { forms->SubmitLogin(); });
    for (tw::UiInput* f : {m->Reg_Username_Field, m->Reg_Email_Field, m->Reg_Passward_Field, m->Reg_ContectNo_Field,
                           m->Reg_FirstName_Field, m->Reg_LastName_Field, m->Reg_Refcode_Field})
        if (f) f->onSubmit.push_back([forms] { forms->SubmitRegistration(); });
    if (m->Login_Panel) forms->loginMessage = MessageLine(m->Login_Panel, "Login_Message", {0, -110});
    if (m->Register_Panel) forms->registerMessage = MessageLine(m->Register_Panel, "Register_Message", {0, -385});

    // The referral panel's button claims the bonus from the server.
    Rewire(canvas->Find("referralBonusPanel/AddRefralToUser"), [m] {
        auto* c = WebserviceController::Instance;
        if (c && c->Enabled()) c->AddRefCoinsToUser();
        else m->AddRefralToUser();
    });

    // The update panel: the store button beside the close button.
    if (GameObject* update = canvas->Find("updatePanel/UpdateGame")) {
        update->SetActive(true);
        Rewire(update, [forms] { forms->OpenStore(); });
        if (GameObject* close = canvas->Find("updatePanel/EnableDisableUpdatePanel"))
            close->localPosition = {-190, close->localPosition.y, 0};
    }

    // Leaderboard rows: the row templates' look, one below the other.
    Rewire(canvas->Find("ShowLeaderboard"), [forms] { forms->OpenLeaderboard(); });
    if (m->topEarnerPanel) forms->noEntriesEarners = m->topEarnerPanel->Find("Empty");
    if (m->topPlayersPanel) forms->noEntriesPlayers = m->topPlayersPanel->Find("Empty");
    forms->makeRow = [](GameObject* content, int index, bool coins) {
        GameObject* row = kit::Card(content, coins ? "CoinRow" : "GamesRow", {0, kRowTop - float(index) * kRowHeight},
                                    {760, 92}, kit::color::Card, 20, false);
        kit::Text(row, "noText", {-330, 0}, {80, 60}, "", 40, kit::color::InkSoft, true);
        kit::Text(row, "nameText", {-40, 0}, {460, 60}, "", 40, kit::color::Ink, true, tw::TextAlign::Left);
        kit::Text(row, "coinText", {280, 0}, {180, 60}, "", 40, kit::color::Ink, true, tw::TextAlign::Right);
        content->size = {800, std::max(1120.f, float(index + 1) * kRowHeight + 80)};
        return row;
    };
}

}  // namespace accountdesign
