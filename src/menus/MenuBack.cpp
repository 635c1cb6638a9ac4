/*
 * Decides what one frame of the back key does to the menu. Handle looks at the quit panel first,
 * then walks a list of layers from front to back and closes the first open one, then tries the
 * information page, and only then offers to quit. A flag kept between calls limits a press to one
 * screen, while the quit offer is left free to follow a held key.
 */
#include "menus/MenuBack.h"

#include <functional>
#include <utility>

#include "menus/BoardSelectionScript.h"
#include "menus/Button_Handler.h"
#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"
#include "menus/SelectNameAndColorScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace menu_back {

namespace {

bool Moving(const tw::GameObject* p) { return p && tw::Engine::Get().tweens.IsTweening(p); }
// A panel on its way to scale 0 still counts as open until it arrives. Handle relies on this to
// stop at a closing panel instead of reaching the screen behind it.
bool Open(const tw::GameObject* p) { return p && p->activeInHierarchy() && !panel::ScaleIs(p, 0); }

// Prefers the script on the panel itself, then the shared instance, and hides the panel directly
// when neither exists.
void BoardPanelBack(tw::GameObject* p) {
    BoardSelectionScript* s = p->Get<BoardSelectionScript>();
    if (!s) s = BoardSelectionScript::Instance;
    if (s) s->OnClickBack();
    else panel::Hide(p);
}

}  // namespace

Step Handle(MainMenu& m, bool held, bool fresh) {
    // A press that went back a screen does nothing more while it is held.
    static bool wentBackThisPress = false;
    // Must come before the test below, or a new press right after a closed screen would be
    // swallowed.
    if (fresh) wentBackThisPress = false;
    if ((!held && !fresh) || wentBackThisPress) return Step::Nothing;
    // Tested before the layers and without asking for a fresh press. With the default 0.3 s
    // animation, a key held on the main menu opens the offer, is ignored while the panel grows,
    // and then closes it.
    if (Moving(m.Quit_Game_Panel)) return Step::Nothing;
    if (Open(m.Quit_Game_Panel)) {
        m.Quit_No();
        return Step::ClosedQuit;
    }
    Button_Handler* bh = Button_Handler::instance;
    // Topmost first: pop-ups over the screens, the screens over the main menu.
    const std::pair<tw::GameObject*, std::function<void()>> layers[] = {
        {m.internetInfo_Panel, [&] { m.CloseInternetPanel(); }},
        {m.updatePanel, [&] { m.EnableDisableUpdatePanel(false); }},
        {m.referralBonusPanel, [&] { m.EnableDisableRefralPanel(false); }},
        {m.notEnoughCoinPanel, [&] { m.NotEnoughCoin_Button_Preessed(); }},
        {m.P_LogoutPanel, [&] { m.Logout_No(); }},
        {m.watch_VideoPanel, [&] { m.CloseWatchVideoPanel(); }},
        {m.spinPanel, [&] { m.CloseSpinPanel(); }},
        {m.leaderboardPanel, [&] { m.HideLeaderboard(); }},
        {m.P_SettingPanel, [&] { bh ? bh->CloseSettingPanel() : panel::Hide(m.P_SettingPanel); }},
        {m.P_NameColorSelection,
         [&] {
             if (SelectNameAndColorScript::Instance) SelectNameAndColorScript::Instance->OnClickBack();
             else panel::Hide(m.P_NameColorSelection);
         }},
        {m.P_BoardSelection, [&] { BoardPanelBack(m.P_BoardSelection); }},
        {m.P_CompBoardSelection, [&] { BoardPanelBack(m.P_CompBoardSelection); }},
        {m.P_OneOnOneGlobalBoardSelection, [&] { BoardPanelBack(m.P_OneOnOneGlobalBoardSelection); }},
        {m.P_FourPlayerGlobalBoardSelection, [&] { BoardPanelBack(m.P_FourPlayerGlobalBoardSelection); }},
        {m.Root, [&] { bh ? bh->GameModeScreenBackBtn() : panel::Hide(m.Root); }},
    };
    for (const auto& [p, close] : layers) {
        if (!Open(p)) continue;
        // A screen still opening or closing takes no second order.
        if (!fresh || Moving(p)) return Step::Nothing;
        close();
        // Set after closing a screen but not after opening the quit offer, which is why only the
        // offer reacts again to the same press.
        wentBackThisPress = true;
        return Step::ClosedPanel;
    }
    // The information page is shown and hidden without animation.
    if (m.Info_Panel && m.Info_Panel->activeSelf()) {
        if (!fresh) return Step::Nothing;
        m.Info_Back_Button_Preessed();
        wentBackThisPress = true;
        return Step::ClosedPanel;
    }
    if (!m.Quit_Game_Panel) return Step::Nothing;
    panel::Show(m.Quit_Game_Panel);
    return Step::OpenedQuit;
}

}  // namespace menu_back
