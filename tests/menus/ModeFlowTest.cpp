// From the main menu to each match scene by touch, back from the board panels,
// the connectivity gate and the players-online read-outs.
#include <algorithm>
#include <cstdlib>

#include "MenuFixture.h"

using menu_test::MenuSession;
using testing_support::json;

namespace {

// Each value picks a button, a panel and a flag through the three lookups below, so a new mode
// needs a case in ButtonOf, PanelOf and FlagOf. The return after each switch is reached only by a
// value outside the enum.
enum class Mode { Local, Computer, OneOnOne, Four };

const char* ButtonOf(Mode m) {
    switch (m) {
        case Mode::Local: return "OnClickLocalMode";
        case Mode::Computer: return "OnClickVsComputer";
        case Mode::OneOnOne: return "OnClickOneOnOneGlobal";
        case Mode::Four: return "OnClickFourPlayerGlobal";
    }
    return "";
}

const char* PanelOf(Mode m) {
    switch (m) {
        case Mode::Local: return "P_BoardSelection";
        case Mode::Computer: return "P_CompBoardSelection";
        case Mode::OneOnOne: return "P_OneOnOneGlobalBoardSelection";
        case Mode::Four: return "P_FourPlayerGlobalBoardSelection";
    }
    return "";
}

// Names the driver global that the mode's button turns on. For Local and Computer this is the
// match type itself; the two global modes have flags of their own, and VsComputer joins them only
// once the match runs.
const char* FlagOf(Mode m) {
    switch (m) {
        case Mode::Local: return "VsLocalMode";
        case Mode::Computer: return "VsComputer";
        case Mode::OneOnOne: return "GlobalOneOnOne";
        case Mode::Four: return "GlobalFourPlayer";
    }
    return "";
}

// Any count other than 2 or 3 gives the four-player button, so callers must pass 2, 3 or 4.
const char* CountButton(int players) {
    return players == 2 ? "Two_Players" : players == 3 ? "Three_Players" : "Four_Players";
}

// Walks each row from sign-in to the match scene in a session of its own, so flags and choices
// left by one row cannot help the next. Ludo rows carry board 7 because choosing Ludo stores 7,
// and the BOARD_SELECTED check below covers them too. For Isto the scene depends on board and
// mode: local on 5 loads GameScene5, while local on 7 shares VsComputer7 with the computer and
// global modes.
TEST(ModeToMatch, EveryModeBoardAndPlayerCountLoadsItsScene) {
    struct Case {
        bool ludo;
        Mode mode;
        int board;    // Isto only; Ludo has one board
        int players;  // local and computer only; the global modes fix it
        const char* scene;
    } cases[] = {
        {false, Mode::Local, 5, 2, "GameScene5"},       {false, Mode::Local, 5, 3, "GameScene5"},
        {false, Mode::Local, 5, 4, "GameScene5"},       {false, Mode::Local, 7, 2, "VsComputer7"},
        {false, Mode::Local, 7, 4, "VsComputer7"},      {true, Mode::Local, 7, 2, "VsComputerLudo"},
        {true, Mode::Local, 7, 3, "VsComputerLudo"},    {true, Mode::Local, 7, 4, "VsComputerLudo"},
        {false, Mode::Computer, 5, 2, "VsComputer5"},   {false, Mode::Computer, 5, 3, "VsComputer5"},
        {false, Mode::Computer, 7, 4, "VsComputer7"},   {true, Mode::Computer, 7, 2, "VsComputerLudo"},
        {true, Mode::Computer, 7, 4, "VsComputerLudo"}, {false, Mode::OneOnOne, 5, 2, "VsComputer5"},
        {false, Mode::OneOnOne, 7, 2, "VsComputer7"},   {true, Mode::OneOnOne, 7, 2, "VsComputerLudo"},
        {false, Mode::Four, 5, 4, "VsComputer5"},       {false, Mode::Four, 7, 4, "VsComputer7"},
        {true, Mode::Four, 7, 4, "VsComputerLudo"},
    };
    for (const Case& c : cases) {
        const std::string panel = PanelOf(c.mode);
        SCOPED_TRACE(std::string(c.ludo ? "Ludo " : "Isto ") + panel + " board " + std::to_string(c.board) + " players " +
                     std::to_string(c.players));
        MenuSession s;
        s.SignInAsGuest();
        // Guest sign-in leaves 1000 coins. The global rows go on to tap a bet button, so the
        // wallet is raised first to keep a shortage of coins out of the result.
        s.SetPref("coins", 20000);
        s.TapAndSettle(c.ludo ? "LUDOBtn" : "ISTOBtn");
        EXPECT_EQ(s.TextOf("Root/Title"), c.ludo ? "Ludo" : "Isto");
        s.TapAndSettle(ButtonOf(c.mode));
        // Screens are shown and hidden by scale, 1 for open and 0 for closed, so a closed panel
        // can still be found and read. BoardSize, inside the panel, is switched by its active
        // state instead.
        EXPECT_EQ(s.ScaleOf(panel), 1);
        EXPECT_EQ(s.ScaleOf("Root"), 0);
        EXPECT_EQ(s.Active(panel + "/BoardSize"), !c.ludo);
        if (!c.ludo) s.TapAndSettle(panel + (c.board == 5 ? "/X5" : "/X7"));
        switch (c.mode) {
            // Local play has one more screen than the other modes: OK leads to the names panel,
            // and the match starts from there. The last tap in each branch uses TapOn without
            // settling, because the scene is checked straight after it.
            case Mode::Local:
                s.TapAndSettle(panel + "/" + CountButton(c.players));
                s.TapAndSettle(panel + "/OnClickOK");
                EXPECT_EQ(s.ScaleOf("P_NameColorSelection"), 1);
                s.TapOn("Btn_Play");
                break;
            case Mode::Computer:
                s.TapAndSettle(panel + "/" + CountButton(c.players));
                s.TapOn(panel + "/OnClickPlay");
                break;
            // The global panels are given no player-count tap. The mode button has already stored
            // 2 or 4, which the PLAYERS_SELECTED check below relies on.
            case Mode::OneOnOne:
            case Mode::Four: s.TapOn(panel + "/BetForStarholdBtn_1000"); break;
        }
        EXPECT_EQ(s.Scene(), c.scene);
        const auto prefs = s.Prefs();
        EXPECT_EQ(prefs["PLAYERS_SELECTED"], c.players);
        EXPECT_EQ(prefs["BOARD_SELECTED"], c.board);
        EXPECT_EQ(prefs["LUDO"], c.ludo ? 1 : 0);
        EXPECT_EQ(prefs["ISTO"], c.ludo ? 0 : 1);
        EXPECT_TRUE(s.Flag(FlagOf(c.mode)));
        EXPECT_EQ(s.Flag("LudoGameMode"), c.ludo);
        EXPECT_EQ(s.Flag("IstoGameMode"), !c.ludo);
        // Computer seats play in the computer and global matches on every board.
        s.Step(0.1);
        // In the menu a global mode sets only its own flag, as the next test shows. For those rows
        // VsComputer must therefore turn true after the match scene has loaded, which is why a
        // short step comes before this check.
        EXPECT_EQ(s.Flag("VsComputer"), c.mode != Mode::Local);
    }
}

TEST(ModeButtons, SetTheirFlagAndPlayerCount) {
    struct Case {
        Mode mode;
        int players;
        std::vector<const char*> on;
    } cases[] = {{Mode::Local, 4, {"VsLocalMode"}},
                 {Mode::Computer, 2, {"VsComputer"}},
                 {Mode::OneOnOne, 2, {"GlobalOneOnOne"}},
                 {Mode::Four, 4, {"GlobalFourPlayer"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ButtonOf(c.mode));
        MenuSession s;
        s.SignInAsGuest();
        // No row expects 3, so a mode button that failed to store its own count would be caught.
        s.SetPref("PLAYERS_SELECTED", 3);
        s.TapAndSettle("ISTOBtn");
        // Reading the sounds also empties the record. Without this call the sounds of sign-in and
        // of the game choice would show up in the exact comparison below.
        s.Sounds();
        s.TapAndSettle(ButtonOf(c.mode));
        EXPECT_EQ(s.Sounds(), std::vector<std::string>{"Button_Sound"});
        EXPECT_EQ(s.Prefs()["PLAYERS_SELECTED"], c.players);
        // Checks all four flags, so a second flag left on fails as well as a missing one. Wrapping
        // f in std::string makes the search compare text; two char pointers would be compared by
        // address.
        for (const char* f : {"VsLocalMode", "VsComputer", "GlobalOneOnOne", "GlobalFourPlayer"})
            EXPECT_EQ(s.Flag(f), std::find(c.on.begin(), c.on.end(), std::string(f)) != c.on.end()) << f;
        // The highlight marker (first child) of the count button follows the stored count.
        if (c.mode == Mode::Local || c.mode == Mode::Computer)
            EXPECT_TRUE(s.Active(std::string(PanelOf(c.mode)) + "/" + CountButton(c.players) + "/Highlight"));
    }
}

TEST(BoardPanels, BackClearsTheModeAndTheBetAndShowsTheModeScreen) {
    for (Mode m : {Mode::Local, Mode::Computer, Mode::OneOnOne, Mode::Four}) {
        const std::string panel = PanelOf(m);
        SCOPED_TRACE(panel);
        MenuSession s;
        s.SignInAsGuest();
        s.TapAndSettle("ISTOBtn");
        s.TapAndSettle(ButtonOf(m));
        // Only the global panels take a bet. Choosing one first makes betAmount 5000, so the later
        // check for 0 proves that Back reset it.
        if (m == Mode::OneOnOne || m == Mode::Four) {
            s.TapAndSettle(panel + "/bet2");
            EXPECT_EQ(s.Globals()["betAmount"], 5000);
        }
        // TapOn does not advance time afterwards, so Root is checked before the closing animation
        // has run. The panel itself needs the 0.35 s step to reach scale 0.
        s.TapOn(panel + "/OnClickBack");
        EXPECT_EQ(s.ScaleOf("Root"), 1);  // at once
        s.Step(0.35);
        EXPECT_EQ(s.ScaleOf(panel), 0);
        const auto g = s.Globals();
        EXPECT_EQ(g["betAmount"], 0);
        for (const char* f : {"VsLocalMode", "VsComputer", "GlobalOneOnOne", "GlobalFourPlayer"}) EXPECT_FALSE(g[f]) << f;
    }
}

// One session carries the stored board from panel to panel, so the order of the steps matters: 7
// at first, 5 after the X5 tap, still 5 in the local panel, then 7 again through Ludo.
TEST(BoardPanels, BoardSizeButtonsStoreAndTint) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickVsComputer");
    EXPECT_EQ(s.Prefs()["BOARD_SELECTED"], 7);
    s.TapAndSettle("P_CompBoardSelection/X5");
    EXPECT_EQ(s.Prefs()["BOARD_SELECTED"], 5);
    // Colours are red, green, blue, alpha: green marks the chosen size and white the other. The
    // extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(s.Find("P_CompBoardSelection/X5")["color"], (json{0, 1, 0, 1}));
    EXPECT_EQ(s.Find("P_CompBoardSelection/X7")["color"], (json{1, 1, 1, 1}));
    // Another panel shows the stored board as chosen.
    s.TapAndSettle("P_CompBoardSelection/OnClickBack");
    s.TapAndSettle("OnClickLocalMode");
    EXPECT_EQ(s.Find("P_BoardSelection/X5")["color"], (json{0, 1, 0, 1}));
    EXPECT_EQ(s.Find("P_BoardSelection/X7")["color"], (json{1, 1, 1, 1}));
    // Ludo has one board: choosing it stores 7 and hides the size buttons.
    s.TapAndSettle("P_BoardSelection/OnClickBack");
    s.TapAndSettle("GameModeScreenBackBtn");
    s.TapAndSettle("LUDOBtn");
    // The stored board was 5 until the player went back and chose Ludo, so 7 here shows that the
    // Isto choice was overwritten.
    EXPECT_EQ(s.Prefs()["BOARD_SELECTED"], 7);
    s.TapAndSettle("OnClickVsComputer");
    EXPECT_FALSE(s.Active("P_CompBoardSelection/BoardSize"));
    EXPECT_TRUE(s.Active("P_CompBoardSelection/LudoBoard"));
}

TEST(GlobalModes, WithoutNetworkOnlyTheConnectionPopUpOpens) {
    MenuSession s;
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.Send({{"cmd", "network"}, {"reachability", "none"}});
    // Sounds and log are emptied after the setup taps, so the checks below see only what the
    // blocked button causes. The sound list must stay empty: the button click is not played when
    // the connection gate stops the tap.
    s.Sounds();
    s.Log();
    s.TapAndSettle("OnClickOneOnOneGlobal");
    EXPECT_EQ(s.ScaleOf("internetInfo_Panel"), 1);
    EXPECT_EQ(s.ScaleOf("P_OneOnOneGlobalBoardSelection"), 0);
    EXPECT_EQ(s.ScaleOf("Root"), 1);
    EXPECT_FALSE(s.Flag("GlobalOneOnOne"));
    EXPECT_TRUE(s.Sounds().empty());
    const auto log = s.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Net : True"), log.end());
    s.TapAndSettle("CloseInternetPanel");
    EXPECT_EQ(s.ScaleOf("internetInfo_Panel"), 0);
    // Carrier data is enough.
    s.Send({{"cmd", "network"}, {"reachability", "carrier"}});
    s.TapAndSettle("OnClickFourPlayerGlobal");
    EXPECT_EQ(s.ScaleOf("P_FourPlayerGlobalBoardSelection"), 1);
}

// The drawn numbers depend on the session's seed, so the checks use ranges and differences instead
// of exact values.
TEST(GlobalModes, PlayersOnlineAreDrawnOnceThenGrow) {
    MenuSession s(7);
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    // atoi gives 0 for text that does not start with a number, so a read-out that is still empty
    // counts as 0.
    auto count = [&](const char* panel) {
        return std::atoi(s.TextOf(std::string(panel) + "/playerOnlneText").c_str());
    };
    const char* one = "P_OneOnOneGlobalBoardSelection";
    const char* four = "P_FourPlayerGlobalBoardSelection";
    s.TapAndSettle("OnClickOneOnOneGlobal");
    int last = count(one);
    EXPECT_GE(last, 999);
    EXPECT_LE(last, 19998);
    // Each reopening adds 5 to 24 to the number shown before it: after 1000 the next visit shows
    // 1005 to 1024. Moving last forward each time measures one visit, not the sum of all five.
    for (int i = 0; i < 5; ++i) {
        s.TapAndSettle(std::string(one) + "/OnClickBack");
        s.TapAndSettle("OnClickOneOnOneGlobal");
        const int now = count(one);
        EXPECT_GE(now - last, 5);
        EXPECT_LE(now - last, 24);
        last = now;
    }
    // The four-player panel draws afresh on its own first opening.
    EXPECT_EQ(count(four), 0);
    s.TapAndSettle(std::string(one) + "/OnClickBack");
    s.TapAndSettle("OnClickFourPlayerGlobal");
    EXPECT_GE(count(four), 999);
    EXPECT_LE(count(four), 19998);
    // The coin read-outs on the global buttons show the wallet.
    EXPECT_EQ(s.TextOf("CoinBtn1vs1/Amount"), "1000");
    EXPECT_EQ(s.TextOf("CoinBtn4vs4/Amount"), "1000");
}

}  // namespace
