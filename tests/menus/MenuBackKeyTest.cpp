// The back key on the menu goes back one screen at a time; only the main menu itself
// offers to quit, and a tap shorter than a frame still counts.
#include "MenuFixture.h"

using menu_test::MenuSession;

namespace {

const char* const kScreens[] = {"Quit_Game_Panel",  "Root",           "P_BoardSelection", "P_CompBoardSelection",
                                "P_NameColorSelection", "P_SettingPanel", "spinPanel"};

// The screens open after the panels settled (scale 1), in the order of kScreens.
std::vector<std::string> OpenScreens(MenuSession& s) {
    std::vector<std::string> open;
    for (const char* p : kScreens)
        if (s.ScaleOf(p) > 0.99f) open.push_back(p);
    return open;
}

struct BackCase {
    std::string name;
    std::vector<std::string> taps;                  // from the main menu to the screen under test
    std::vector<std::vector<std::string>> after;    // open screens after each back press
};

TEST(MenuBackKey, GoesBackOneScreenAndOffersToQuitOnlyFromTheMainMenu) {
    const std::vector<BackCase> cases = {
        {"main menu", {}, {{"Quit_Game_Panel"}, {}}},
        {"mode screen", {"LUDOBtn"}, {{}, {"Quit_Game_Panel"}}},
        {"computer board panel",
         {"LUDOBtn", "OnClickVsComputer"},
         {{"Root"}, {}, {"Quit_Game_Panel"}}},
        {"local names panel",
         {"ISTOBtn", "OnClickLocalMode", "P_BoardSelection/OnClickOK"},
         {{"P_BoardSelection"}, {"Root"}, {}, {"Quit_Game_Panel"}}},
        {"settings", {"SettingBtn"}, {{}, {"Quit_Game_Panel"}}},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuSession s;
        s.SignInAsGuest();
        for (const auto& t : c.taps) s.TapAndSettle(t);
        for (size_t i = 0; i < c.after.size(); ++i) {
            s.BackKey();
            s.Step(0.4);
            EXPECT_EQ(OpenScreens(s), c.after[i]) << "after back press " << i + 1;
            EXPECT_EQ(s.Scene(), "SignUpLoginScene");
        }
    }
}

TEST(MenuBackKey, AHeldKeyGoesBackOneScreenOnly) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("LUDOBtn");
    s.TapAndSettle("OnClickVsComputer");
    s.BackKey(1.0);  // held well past the panel animations
    s.Step(0.4);
    EXPECT_EQ(OpenScreens(s), std::vector<std::string>{"Root"});
}

TEST(MenuBackKey, BackFromABoardPanelClearsItsModeAndBet) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickVsComputer");
    EXPECT_TRUE(s.Flag("VsComputer"));
    s.BackKey();
    s.Step(0.4);
    EXPECT_FALSE(s.Flag("VsComputer"));
    EXPECT_EQ(s.Globals()["betAmount"], 0);
}

TEST(MenuBackKey, ATapShorterThanAFrameCounts) {
    struct Case {
        double seconds;  // 0: down and up between two frames
    } cases[] = {{0}, {1.0 / 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        MenuSession s;
        s.SignInAsGuest();
        s.BackKey(c.seconds);
        s.Step(0.4);
        EXPECT_NEAR(s.ScaleOf("Quit_Game_Panel"), 1, 1e-4);
        s.BackKey(c.seconds);
        s.Step(0.4);
        EXPECT_NEAR(s.ScaleOf("Quit_Game_Panel"), 0, 1e-4);
    }
}

}  // namespace
