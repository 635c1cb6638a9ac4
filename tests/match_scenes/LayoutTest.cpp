// Set-up and layout of the match scenes: home spots, shared cells, finished tokens,
// camera sizes, path lengths, stored values outside the menu's choices, the banner,
// and the driver's match commands.
#include "MatchSession.h"

namespace match_test {
namespace {

using tw::match::BoardKind;

// Four seats with four tokens each make the 16. A token at home has path position -1, and its
// place is compared in local coordinates, with its index choosing the home spot.
TEST(MatchStart, TokensWaitAtTheirHomeSpots) {
    MatchSession m("ludo", 4, "local");
    const json s = m.M();
    ASSERT_EQ(s["tokens"].size(), 16u);
    for (const auto& t : s["tokens"]) {
        const auto spot = tw::match::kHomeSpots[size_t(t["index"].get<int>())];
        EXPECT_EQ(t["pos"], -1);
        EXPECT_EQ(t["scale"], 0.3f);
        EXPECT_EQ(t["marker"], false);
        EXPECT_NEAR(t["local"][0].get<double>(), spot.x, 1e-5) << t["name"];
        EXPECT_NEAR(t["local"][1].get<double>(), spot.y, 1e-5) << t["name"];
    }
    EXPECT_EQ(s["turn"], 0);
    EXPECT_EQ(s["canRoll"], true);
    EXPECT_EQ(m.Find("txt_TurnNo")["text"], "Player1") << "the stored name of seat 0";
    // A closed panel is still found in the scene; a scale of zero is what keeps it out of sight.
    EXPECT_EQ(m.Find("GameOverPanel")["scale"][0], 0.0);
    EXPECT_EQ(m.Find("Quit_Panel")["scale"][0], 0.0);
}

// The winning value is a count of path cells, so the last path index is one less: 24 on the 5x5
// board and 56 on Ludo. Board and mode together pick the scene, and isto7 lands in VsComputer7
// even for a local match.
TEST(MatchStart, PathLengthByScene) {
    struct Case {
        const char* board;
        const char* mode;
        const char* scene;
        int winning;
    } cases[] = {{"isto5", "local", "GameScene5", 25},
                 {"isto5", "computer", "VsComputer5", 25},
                 {"isto7", "local", "VsComputer7", 49},
                 {"ludo", "oneonone", "VsComputerLudo", 57}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        MatchSession m(c.board, 2, c.mode);
        EXPECT_EQ(m.Scene(), c.scene);
        EXPECT_EQ(m.M()["winning"], c.winning);
        // CountLog compares whole lines, so this looks for exactly "winning49" or "winning57",
        // once each; the 25-cell scenes must not log such a line.
        EXPECT_EQ(m.CountLog("winning" + std::to_string(c.winning)), c.winning == 25 ? 0 : 1);
        EXPECT_EQ(m.CountLogContaining("GoogleAdMobController: banner requested"), 1);
    }
}

// The network goes off in the hook that runs before start_match, so the match scene already starts
// without it.
TEST(MatchStart, NoBannerWithoutNetwork) {
    MatchSession m("isto7", 2, "local", 7,
                   [](MatchSession& s) { s.Send({{"cmd", "network"}, {"reachability", "none"}}); });
    EXPECT_EQ(m.CountLogContaining("banner requested"), 0);
}

TEST(MatchStart, CameraSizeByBoardAndScreenRatio) {
    struct Case {
        const char* board;
        int w, h;
        float size;
    } cases[] = {
        // The rows that would zoom in (2:3, 3:4, 3:5, 5:8) keep the common size: the
        // camera draws into a 5:9 frame on every screen, and a closer camera cut the
        // board's edges off on tablets. The row that zooms out (1:2) stays.
        {"isto5", 1200, 1800, 4.2f}, {"isto5", 768, 1024, 4.2f}, {"isto5", 600, 1000, 4.2f}, {"isto5", 1000, 1600, 4.2f},
        {"isto5", 1080, 1920, 4.2f}, {"isto7", 1200, 1800, 5.0f}, {"ludo", 1080, 2160, 6.0f}, {"ludo", 768, 1024, 5.0f},
        {"isto7", 1080, 1920, 5.0f}, {"isto7", 1080, 2160, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        // The screen is resized before the match starts, so the camera size read below is the one
        // the scene set up for that ratio. Ludo at 1080x2160, for example, must give 6 and not the
        // 5 it has at 768x1024.
        MatchSession m(c.board, 2, "local", 7, [&](MatchSession& s) {
            s.Send({{"cmd", "screen"}, {"width", c.w}, {"height", c.h}});
        });
        EXPECT_FLOAT_EQ(m.Send({{"cmd", "camera"}})["size"].get<float>(), c.size);
    }
}

// The scenes are loaded by name after the preference is overwritten, since start_match would
// choose the board itself. The same stored 9 gives 25 cells in one scene and 57 in the other, so
// the length must come from the scene.
TEST(StoredValues, UnknownBoardLeavesTheSceneValues) {
    MatchSession m("isto5", 2, "local", 7, [](MatchSession& s) {
        s.Send({{"cmd", "screen"}, {"width", 1200}, {"height", 1800}});
    });
    m.SetPref("BOARD_SELECTED", 9);
    m.Load("GameScene5");
    m.Step(0.05);
    EXPECT_FLOAT_EQ(m.Send({{"cmd", "camera"}})["size"].get<float>(), 4.2f) << "the scene's own camera size";
    EXPECT_EQ(m.M()["winning"], 25);
    m.SetPref("BOARD_SELECTED", 9);
    m.Load("VsComputerLudo");
    m.Step(0.05);
    EXPECT_EQ(m.M()["winning"], 57);
}

// Two seats of four tokens give the 8. A roll of 1 moves nothing while all are at home, so each
// roll only passes the turn: 0 to 2, then back to 0, which shows that seats 1 and 3 are skipped.
TEST(StoredValues, UnknownPlayerCountPlaysBlueAndGreen) {
    MatchSession m("isto5", 2, "local");
    m.SetPref("PLAYERS_SELECTED", 7);
    m.Load("GameScene5");
    m.Step(0.05);
    const json s = m.M();
    ASSERT_EQ(s["tokens"].size(), 8u);
    for (const auto& t : s["tokens"]) EXPECT_TRUE(t["seat"] == 0 || t["seat"] == 2) << t["name"];
    m.Dice({1, 1});
    m.Roll();
    ASSERT_TRUE(m.WaitForRoll(2, 2));
    m.Roll();
    ASSERT_TRUE(m.WaitForRoll(0, 2));
}

// Shared cells are spread by the hand-over 0.1 s after the turn passes. Cell 9 of the
// Ludo board is a safe star every seat's path crosses.
TEST(SharedCells, SpreadByCountAndListOrder) {
    // Tokens are placed by path index, and one cell can have a different index on each seat's
    // path, so the index is looked up per seat.
    const int blue = PathIndexOf(BoardKind::Ludo, 0, 9), red = PathIndexOf(BoardKind::Ludo, 1, 9),
              green = PathIndexOf(BoardKind::Ludo, 2, 9);
    // The offset comes to 0.077 in the token's local units.
    const float o = 0.22f * 0.35f;  // slots are measured in the board's cell (0.35 on Ludo)
    struct Case {
        json tokens;
        std::vector<tw::Vec2> slots;
    } cases[] = {
        {{{"BlueToken0", blue}}, {{0, 0}}},
        {{{"BlueToken0", blue}, {"RedToken0", red}}, {{o, 0}, {-o, 0}}},
        {{{"BlueToken0", blue}, {"GreenToken0", green}, {"RedToken0", red}}, {{o, -o}, {-o, -o}, {o, o}}},
        {{{"BlueToken0", blue}, {"BlueToken1", blue}, {"GreenToken0", green}, {"RedToken0", red}},
         {{o, -o}, {-o, -o}, {o, o}, {-o, o}}},
        {{{"BlueToken0", blue}, {"BlueToken1", blue}, {"GreenToken0", green}, {"RedToken0", red}, {"RedToken1", red}},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},  // five or more keep where they were
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots.size());
        MatchSession m("ludo", 4, "local");
        m.Place(c.tokens, {{"turn", 3}});  // Yellow, all at home, rolls and passes
        m.Dice({2});
        m.Roll();
        ASSERT_TRUE(m.WaitForRoll(0, 2));
        // WaitForRoll can return before the 0.1 s hand-over has run; 0.12 s more takes the clock
        // past it.
        m.Step(0.12);
        const json cell = m.M()["cells"]["9"];
        // The loop below indexes both lists, so a different length has to stop the test here.
        ASSERT_EQ(cell.size(), c.slots.size());
        // Slot k belongs to the k-th name in the cell's own list, not to the k-th token placed
        // above.
        for (size_t k = 0; k < c.slots.size(); ++k) {
            const json t = m.TokenState(cell[k]);
            EXPECT_NEAR(t["local"][0].get<double>(), c.slots[k].x, 1e-5) << cell[k];
            EXPECT_NEAR(t["local"][1].get<double>(), c.slots[k].y, 1e-5) << cell[k];
        }
    }
}

TEST(SharedCells, LoneTokenReturnsToTheCentreAndFinishedTokensGatherBySeat) {
    MatchSession m("ludo", 4, "local");
    const int blue = PathIndexOf(BoardKind::Ludo, 0, 9), red = PathIndexOf(BoardKind::Ludo, 1, 9);
    // The layout flag spreads the pair at once, which pushes BlueToken3 off the centre.
    m.Place({{"BlueToken3", blue}, {"RedToken3", red}}, {{"layout", true}});
    m.Place({{"RedToken3", red + 1}});  // BlueToken3 is left off-centre
    // Without this check the test could pass with a token that had never left the centre.
    EXPECT_NE(m.TokenState("BlueToken3")["local"][0], 0.0);
    // Index 56 is the last Ludo cell. Blue and Red both get record 2 because a finished token
    // without it breaks a match invariant, and the session fails on that log line when it ends.
    m.Place({{"BlueToken0", 56}, {"BlueToken1", 56}, {"BlueToken2", 56}, {"RedToken0", 56}},
            {{"records", {2, 2, 0, 0}}, {"turn", 3}});
    m.Dice({2});
    m.Roll();
    ASSERT_TRUE(m.WaitForRoll(0, 2));
    m.Step(0.12);
    EXPECT_EQ(m.TokenState("BlueToken3")["local"], json::array({0.0, 0.0}));
    // Finished tokens of one seat share a single spot instead of being spread: all three blue ones
    // at (0, -0.275), the red one at (0.275, 0).
    for (const char* name : {"BlueToken0", "BlueToken1", "BlueToken2"}) {
        const json t = m.TokenState(name);
        EXPECT_NEAR(t["local"][0].get<double>(), 0.0, 1e-5) << name;
        EXPECT_NEAR(t["local"][1].get<double>(), -0.275, 1e-5) << name;
    }
    const json red0 = m.TokenState("RedToken0");
    EXPECT_NEAR(red0["local"][0].get<double>(), 0.275, 1e-5);
    EXPECT_NEAR(red0["local"][1].get<double>(), 0.0, 1e-5);
}

// Faces 0 and 7 lie just outside 1 to 6, and position 25 is one past the last index, 24, of the
// 5x5 path.
TEST(Driver, MatchCommandsCheckTheirInput) {
    MatchSession m("isto5", 2, "local");
    EXPECT_EQ(m.Send({{"cmd", "dice"}, {"faces", {0}}}, false)["ok"], false);
    EXPECT_EQ(m.Send({{"cmd", "dice"}, {"faces", {7}}}, false)["ok"], false);
    EXPECT_EQ(m.Send({{"cmd", "dice"}, {"faces", {"six"}}}, false)["ok"], false);
    EXPECT_EQ(m.Send({{"cmd", "dice"}}, false)["ok"], false);
    EXPECT_EQ(m.Send({{"cmd", "set_tokens"}, {"tokens", {{"BlueToken0", 25}}}}, false)["ok"], false);
    EXPECT_EQ(m.Send({{"cmd", "set_tokens"}, {"tokens", {{"RedToken0", 3}}}}, false)["ok"], false)
        << "Red is not in play with two players";
    EXPECT_EQ(m.Tap("BlueToken2")["hit"], "BlueToken2");
    EXPECT_EQ(m.Tap("G_Dice")["hit"], "G_Dice");
    // In a scene without a match the state query must answer with an error that says so.
    m.Load("SignUpLoginScene");
    const json answer = m.Send({{"cmd", "match"}}, false);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("no match"), std::string::npos);
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

#ifdef TW_DEBUG_CHECKS
TEST(DebugChecks, BrokenMatchStateIsReportedAfterTheMove) {
    MatchSession m("isto5", 2, "local");
    // A finished Green token without its record: impossible in play.
    m.Place({{"GreenToken0", 24}, {"BlueToken0", 3}});
    // Blue walks from 3 to 5, a legal move, because the check runs after a move.
    m.Dice({2});
    m.Roll();
    ASSERT_TRUE(m.WaitForRoll(2, 3));
    EXPECT_EQ(m.CountLog("match invariant broken after a move: seat 2: finished token without record 2"), 1);
    m.ForgetLogAndSounds();  // the session's own check at the end must not see it again
}
#endif

}  // namespace
}  // namespace match_test
