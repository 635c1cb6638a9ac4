// Leaving a match, skipping a turn, the sound buttons and the carousel of the
// global panels.
#include "MenuFixture.h"
#include "match/GameController.h"
#include "match/TokenController.h"
#include "platform/UiText.h"
#include "menus/Button_Handler.h"
#include "menus/CustomScrollviewScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/UiImage.h"
#include "scenes/SceneKit.h"

using menu_test::MenuSession;

namespace {

// Signs in and starts an Isto 7x7 match against the computer with `players` seats.
void StartComputerMatch(MenuSession& s, int players = 2) {
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickVsComputer");
    if (players != 2)
        s.TapAndSettle(std::string("P_CompBoardSelection/") + (players == 3 ? "Three_Players" : "Four_Players"));
    s.TapOn("P_CompBoardSelection/OnClickPlay");
    ASSERT_EQ(s.Scene(), "VsComputer7");
}

TEST(LeaveMatch, WithConfirmationClearsTheModeAndShowsTheMenu) {
    MenuSession s;
    StartComputerMatch(s);
    s.Step(0.5);
    s.TapAndSettle("OnClickHome_Name_EditPanel");
    EXPECT_EQ(s.ScaleOf("Quit_Panel"), 1);
    s.TapAndSettle("OnClickHome_No");
    EXPECT_EQ(s.ScaleOf("Quit_Panel"), 0);
    EXPECT_EQ(s.Scene(), "VsComputer7");
    s.TapAndSettle("OnClickHome_Name_EditPanel");
    s.Log();
    s.TapOn("OnClickHome_Yes");
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
    for (const char* f : {"VsLocalMode", "VsComputer", "GlobalOneOnOne", "GlobalFourPlayer"}) EXPECT_FALSE(s.Flag(f)) << f;
    const auto log = s.Log();
    auto has = [&](const char* part) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("banner destroyed"));
    EXPECT_TRUE(has("interstitial"));
    // The menu starts as its design says; the signed-in player goes straight back to it.
    EXPECT_EQ(s.ScaleOf("loadingPanel"), 1);
    EXPECT_EQ(s.ScaleOf("Root"), 0);
    s.Step(1.6);
    EXPECT_EQ(s.ScaleOf("loadingPanel"), 0);
    EXPECT_EQ(s.ScaleOf("P_LoginPanel"), 0);
}

TEST(LeaveMatch, WithoutConfirmationKeepsTheMode) {
    MenuSession s;
    StartComputerMatch(s);
    s.Step(0.5);
    ASSERT_NE(Button_Handler::instance, nullptr);
    // The result panel's home button (shown at the end of a match) is bound to this.
    Button_Handler::instance->OnClickHome();
    s.Step(1.0 / 60.0);
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
    EXPECT_TRUE(s.Flag("VsComputer"));
    EXPECT_TRUE(s.Flag("IstoGameMode"));
}

// Skip passes the player's turn to the next seat by the player count, through the
// same hand-over as any other pass; while the computer seat has the turn, the button
// does nothing. Pass-and-play and the global modes are in the match scenario tests.
TEST(LeaveMatch, SkipPassesTheTurnByPlayerCount) {
    struct Case {
        int players;
        int next;  // the seat after seat 0's skip
    } cases[] = {{2, 2}, {3, 1}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        MenuSession s;
        StartComputerMatch(s, c.players);
        s.Step(0.1);
        GameController* gc = GameController::Instance;
        ASSERT_NE(gc, nullptr);
        ASSERT_EQ(gc->i_TurnNo, 0);
        s.TapOn("SkipBtn");
        EXPECT_EQ(gc->i_TurnNo, c.next);
        EXPECT_TRUE(gc->b_CanRollDice);
        EXPECT_FALSE(gc->b_IsTokenMoving);
        const std::string label = "Computer " + std::to_string(c.players == 2 ? 1 : c.next);
        EXPECT_EQ(s.TextOf(gc->txt_TurnNo->gameObject()->Path()), label);
        s.Step(0.25);
        s.TapOn("SkipBtn");
        EXPECT_EQ(gc->i_TurnNo, c.next) << "the computer seat's turn is not the player's to skip";
        for (auto* t : gc->Token1List) EXPECT_NEAR(t->gameObject()->localScale.x, 0.3f, 1e-5) << "back to rest size";
    }
}

TEST(SoundButtons, SwitchTheStoredSettingAndTheirPicture) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("SettingBtn");
    auto picture = [&](const char* button) { return s.engine().Find(std::string(button) + "/Icon")->Get<tw::UiImage>()->picture; };
    EXPECT_EQ(picture("Btn_Sound"), kit::icon::SoundOn());
    EXPECT_EQ(picture("Btn_BGSound"), kit::icon::MusicOn());
    s.Sounds();
    s.TapOn("Btn_Sound");  // off: silent
    EXPECT_EQ(s.Prefs()["SOUND"], 1);
    EXPECT_EQ(picture("Btn_Sound"), kit::icon::SoundOff());
    EXPECT_EQ(s.TextOf("Btn_Sound/State"), "Off");
    s.TapAndSettle("CloseSettingPanel");  // no click while effects are off
    EXPECT_TRUE(s.Sounds().empty());
    s.TapAndSettle("SettingBtn");
    s.TapOn("Btn_Sound");  // on: the click confirms it
    EXPECT_EQ(s.Prefs()["SOUND"], 0);
    EXPECT_EQ(picture("Btn_Sound"), kit::icon::SoundOn());
    EXPECT_EQ(s.Sounds(), std::vector<std::string>{"Button_Sound"});
    s.TapOn("Btn_BGSound");
    EXPECT_EQ(s.Prefs()["BG_SOUND"], 1);
    EXPECT_EQ(picture("Btn_BGSound"), kit::icon::MusicOff());
    EXPECT_TRUE(s.Sounds().empty());
    s.TapOn("Btn_BGSound");
    EXPECT_EQ(s.Prefs()["BG_SOUND"], 0);
    EXPECT_EQ(picture("Btn_BGSound"), kit::icon::MusicOn());
    // The stored switches set the pictures when the menu loads again.
    s.SetPref("SOUND", 1);
    s.SetPref("BG_SOUND", 1);
    s.Load("SignUpLoginScene");
    s.Step(0.05);
    EXPECT_EQ(picture("Btn_Sound"), kit::icon::SoundOff());
    EXPECT_EQ(picture("Btn_BGSound"), kit::icon::MusicOff());
}

TEST(SoundButtons, InMatchButtonMutesEffects) {
    MenuSession s;
    StartComputerMatch(s);
    s.TapOn("OnClickSound_InGame");
    EXPECT_EQ(s.Prefs()["SOUND"], 1);
    s.TapOn("OnClickSound_InGame");
    EXPECT_EQ(s.Prefs()["SOUND"], 0);
}

TEST(Carousel, ArrowsPageAndReleaseSnapsBack) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickOneOnOneGlobal");
    const std::string p = "P_OneOnOneGlobalBoardSelection";
    tw::GameObject* view = s.engine().Find(p + "/gametypeView");
    auto* c = s.engine().Find(p + "/Carousel")->Get<CustomScrollviewScript>();
    ASSERT_TRUE(view && c);
    EXPECT_EQ(view->localPosition.x, 0);
    EXPECT_EQ(view->localPosition.y, 603);
    EXPECT_FALSE(s.Active(p + "/previousBtn"));
    for (int page = 1; page <= 4; ++page) {
        s.TapOn(p + "/nextButton");
        EXPECT_EQ(c->counterCheck, page);
        s.Step(1.5);
        EXPECT_NEAR(view->localPosition.x, -812.f * float(page), 1.0f);
    }
    EXPECT_FALSE(s.Active(p + "/nextButton"));
    EXPECT_TRUE(s.Active(p + "/previousBtn"));
    s.TapOn(p + "/previousBtn");
    EXPECT_EQ(c->counterCheck, 3);
    EXPECT_TRUE(s.Active(p + "/nextButton"));

    // A drag moves the content while the finger is down; the release glides back to the page.
    tw::Vec2 at;
    s.engine().ScreenCenterOf(s.engine().Find(p + "/Carousel"), at);
    s.Step(1.5);
    const float resting = view->localPosition.x;
    auto& in = s.engine().input;
    in.Queue({tw::PointerEvent::Type::Down, at, 0});
    s.Step(1.0 / 60.0);
    in.Queue({tw::PointerEvent::Type::Move, {at.x + 200, at.y}, 0});
    s.Step(1.0 / 60.0);
    EXPECT_GT(view->localPosition.x, resting + 100);
    in.Queue({tw::PointerEvent::Type::Up, {at.x + 200, at.y}, 0});
    s.Step(1.5);
    EXPECT_NEAR(view->localPosition.x, resting, 1.0f);
    EXPECT_EQ(c->counterCheck, 3);

    // Opening the panel again starts on page 0 at once, without snapping until a release.
    s.TapAndSettle(p + "/OnClickBack");
    view->localPosition.x = -300;
    s.TapAndSettle("OnClickOneOnOneGlobal");
    EXPECT_EQ(c->counterCheck, 0);
    EXPECT_EQ(view->localPosition.x, 0);
}

}  // namespace
