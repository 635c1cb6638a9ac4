// The local players' names: which fields show for 2, 3 and 4 players, what is
// stored, and when the play button shows.
#include "MenuFixture.h"

using menu_test::MenuSession;

namespace {

// Opens the name panel for `players` local players.
void OpenNames(MenuSession& s, int players) {
    s.SignInAsGuest();
    s.TapAndSettle("ISTOBtn");
    s.TapAndSettle("OnClickLocalMode");
    s.TapAndSettle(std::string("P_BoardSelection/") +
                   (players == 2 ? "Two_Players" : players == 3 ? "Three_Players" : "Four_Players"));
    s.TapAndSettle("OnClickOK");
}

TEST(PlayerNames, FieldsShownFollowThePlayerCount) {
    struct Case {
        int players;
        bool seat[4];
    } cases[] = {{2, {true, false, true, false}}, {3, {true, true, true, false}}, {4, {true, true, true, true}}};
    const char* dots[4] = {"Blue_Dot", "Red_Dot", "Green_Dot", "Yellow_Dot"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        MenuSession s;
        OpenNames(s, c.players);
        EXPECT_EQ(s.ScaleOf("P_NameColorSelection"), 1);
        EXPECT_EQ(s.ScaleOf("P_BoardSelection"), 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.Active(dots[i]), c.seat[i]) << dots[i];
            EXPECT_EQ(s.Active("P" + std::to_string(i + 1) + "_TextField"), c.seat[i]) << i;
            // Fields start with the stored names.
            EXPECT_EQ(s.Find("Player" + std::to_string(i + 1))["text"], "Player" + std::to_string(i + 1));
        }
        EXPECT_TRUE(s.Active("Btn_Play"));
    }
}

TEST(PlayerNames, PlayShowsOnlyWhenEveryNeededNameHasThreeLetters) {
    struct Edit {
        int field;
        const char* text;
    };
    struct Case {
        int players;
        std::vector<Edit> edits;
        bool playShown;
    } cases[] = {
        {2, {{1, "Ann"}, {3, "Bob"}}, true},
        {2, {{3, "Bo"}}, false},
        {2, {{2, ""}, {4, "x"}}, true},  // fields of seats not in play do not count
        {3, {{2, "Al"}}, false},
        {3, {{4, ""}}, true},
        {4, {{4, "Kim"}}, true},
        {4, {{4, "Ki"}}, false},
        {4, {{1, ""}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, first edit on field " + std::to_string(c.edits[0].field));
        MenuSession s;
        OpenNames(s, c.players);
        for (const Edit& e : c.edits) s.Replace("Player" + std::to_string(e.field), e.text);
        EXPECT_EQ(s.Active("Btn_Play"), c.playShown);
    }
}

TEST(PlayerNames, OnlyNamesOfThreeOrMoreLettersAreStored) {
    MenuSession s;
    OpenNames(s, 2);
    s.Replace("Player1", "Eve");
    EXPECT_EQ(s.Prefs()["PLAYER1_NAME"], "Eve");
    s.Erase("Player1", 1);  // "Ev": not stored, the button hides
    EXPECT_EQ(s.Find("Player1")["text"], "Ev");
    EXPECT_EQ(s.Prefs()["PLAYER1_NAME"], "Eve");
    EXPECT_FALSE(s.Active("Btn_Play"));
    // A field whose seat is not in play still stores a long enough name.
    s.Replace("Player2", "Noor");
    EXPECT_EQ(s.Prefs()["PLAYER2_NAME"], "Noor");
    const std::string longName(199, 'n');  // with the emoji: the fields' 200-character limit
    s.Replace("Player3", longName + "🎲");
    EXPECT_EQ(s.Prefs()["PLAYER3_NAME"], longName + "🎲");
    // Back returns to the board panel; a new visit shows the stored names.
    s.TapAndSettle("P_NameColorSelection/OnClickBack");
    EXPECT_EQ(s.ScaleOf("P_BoardSelection"), 1);
    EXPECT_EQ(s.ScaleOf("P_NameColorSelection"), 0);
    s.Load("SignUpLoginScene");
    s.Step(0.05);
    EXPECT_EQ(s.Find("Player1")["text"], "Eve");
    EXPECT_EQ(s.Find("Player3")["text"], longName + "🎲");
}

}  // namespace
