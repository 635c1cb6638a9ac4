// Start-up through the real headless app: defaults, camera, long-lived objects,
// stored settings on disk, and the driver's error handling.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/AspectRatioScript.h"
#include "match/GameManager.h"
#include "app/Loader.h"
#include "platform/camerascalemanager.h"
#include "services/Services.h"
#include "support/HeadlessSession.h"

using testing_support::HeadlessSession;
using testing_support::json;
using testing_support::TempDir;

namespace {

// The ratio is matched approximately, not just reduced: 1080x2340 divides by 180 to 6:13, but
// 750x1334 reduces exactly to 375:667 and is still expected as 9:16 (0.5622 against 0.5625).
TEST(AspectRatio, Examples) {
    struct Case { int w, h; float rw, rh; } cases[] = {
        {1080, 1920, 9, 16}, {1920, 1080, 16, 9}, {768, 1024, 3, 4}, {1080, 2160, 1, 2},
        {1080, 2340, 6, 13}, {1080, 2400, 9, 20}, {750, 1334, 9, 16}, {1200, 1800, 2, 3},
    };
    for (auto c : cases) {
        const tw::Vec2 r = AspectRatioScript::GetAspectRatio(c.w, c.h);
        EXPECT_EQ(r.x, c.rw) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.rh) << c.w << "x" << c.h;
        // The overload taking a vector must agree with the one taking two integers.
        const tw::Vec2 rf = AspectRatioScript::GetAspectRatio(tw::Vec2(float(c.w), float(c.h)), false);
        EXPECT_EQ(rf.x, c.rw);
        EXPECT_EQ(rf.y, c.rh);
    }
}

TEST(AspectRatio, DebugFormWritesOneLine) {
    HeadlessSession s;
    // Drops what the session logged while starting, so the count of one below belongs to the call
    // under test.
    s.Log();
    AspectRatioScript::GetAspectRatio(1080, 1920, true);
    const auto lines = s.Log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Aspect ratio is 9:16 (Resolution: 1080x1920)");
}

// The wider the screen is for its height, the smaller the camera size: 1080x1920 (0.5625) gives 5,
// 1000x1600 (0.625) gives 4.5 and 768x1024 (0.75) gives 3.7.
TEST(Loader, CameraSizeByScreenRatio) {
    struct Case { int w, h; float size; } cases[] = {
        {1080, 1920, 5}, {768, 1024, 3.7f}, {1200, 1800, 4}, {600, 1000, 4.6f}, {750, 1280, 4.8f}, {1000, 1600, 4.5f},
    };
    for (auto c : cases) EXPECT_FLOAT_EQ(Loader::CameraSizeFor(c.w, c.h), c.size) << c.w << "x" << c.h;
}

TEST(CameraFit, FiveToNineWithBars) {
    float x, y, w, h;
    // The screen is wider than 5:9, so the bars go left and right: w = 0.5556 / 0.5625 = 0.9877,
    // and x is half of the remainder, 0.0062.
    camerascalemanager::AreaFor(1080, 1920, x, y, w, h);
    EXPECT_NEAR(w, 0.9877, 1e-4);
    EXPECT_NEAR(x, 0.0062, 1e-4);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(h, 1);
    // Here the screen is narrower than 5:9, so the bars go above and below: h = 0.4615 / 0.5556 =
    // 0.8308 and y = (1 - 0.8308) / 2 = 0.0846.
    camerascalemanager::AreaFor(900, 1950, x, y, w, h);
    EXPECT_NEAR(h, 0.8308, 1e-4);
    EXPECT_NEAR(y, 0.0846, 1e-4);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 1);
}

TEST(Startup, FirstAndSecondLaunch) {
    TempDir dir;
    {
        HeadlessSession s(dir.str());
        EXPECT_EQ(s.Scene(), "StartupScene");
        EXPECT_EQ(s.Send({{"cmd", "camera"}})["size"], 5.0);
        // Start-up still holds its scene at 0.05 s; the next step brings the total to 0.15 s, by
        // which time the menu is loaded.
        s.Step(0.05);
        EXPECT_EQ(s.Scene(), "StartupScene");
        s.Step(0.1);
        EXPECT_EQ(s.Scene(), "SignUpLoginScene");
        const json p = s.Prefs();
        EXPECT_EQ(p["LOADERCOUNT"], 1);
        EXPECT_EQ(p["BOARD_SELECTED"], 7);
        EXPECT_EQ(p["PLAYERS_SELECTED"], 4);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(p["PLAYER" + std::to_string(i) + "_NAME"], "Player" + std::to_string(i));
        // Both values differ from the first-launch ones checked above, so the second launch can
        // show that stored settings are not overwritten by defaults.
        s.SetPref("BOARD_SELECTED", 5);
        s.SetPref("PLAYER1_NAME", "Ann");
    }
    {
        // The first session ended with its scope, so what this one reads must have come from the
        // data directory. LOADERCOUNT goes from 1 to 2, one per launch.
        HeadlessSession s(dir.str());
        s.Step(0.05);  // the start-up script has run; the menu (which rewrites the board) has not
        EXPECT_EQ(s.Scene(), "StartupScene");
        const json p = s.Prefs();
        EXPECT_EQ(p["LOADERCOUNT"], 2);
        EXPECT_EQ(p["BOARD_SELECTED"], 5);
        EXPECT_EQ(p["PLAYER1_NAME"], "Ann");
    }
}

TEST(Startup, ReloadKeepsModeFlagsAndTheFirstGameManager) {
    HeadlessSession s;
    s.Step(0.2);
    // Kept to compare addresses after two loads of the menu: Instance must still be this object,
    // not one created by a reload.
    GameManager* first = GameManager::Instance;
    ASSERT_NE(first, nullptr);
    s.SetGlobal("VsComputer", true);
    s.Load("SignUpLoginScene");
    s.Load("SignUpLoginScene");
    EXPECT_EQ(GameManager::Instance, first);
    EXPECT_EQ(s.Globals()["VsComputer"], true);
}

// A credential must stay readable through Prefs::GetString while being absent from the preferences
// listing, the log and the bytes of the database file. Both test values contain "SECRET", so one
// search covers them.
TEST(Startup, CredentialsNeverReachThePreferencesDatabase) {
    TempDir dir;
    {
        HeadlessSession s(dir.str());
        s.SetPref("UserToken", "tok-SECRET-123");
        s.SetPref("User_Passward_String", "pw-SECRET-456");
        s.SetPref("User_Email_String", "a@b.c");
        const json p = s.Prefs();
        EXPECT_FALSE(p.contains("UserToken"));
        EXPECT_FALSE(p.contains("User_Passward_String"));
        EXPECT_EQ(tw::Prefs::GetString("UserToken"), "tok-SECRET-123");
        for (const std::string& line : s.Log()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
    // Read as raw bytes after the session has closed, which finds text anywhere in the file,
    // whatever table or page holds it.
    std::ifstream db(dir.path() / "prefs.sqlite3", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("SECRET"), std::string::npos);
    // The ordinary e-mail value is the control: finding it proves that the file was written and
    // that a plain byte search would have found a stored credential.
    EXPECT_NE(bytes.find("a@b.c"), std::string::npos);
    {
        // The token survives a restart although the database does not hold it, so it must be kept
        // elsewhere.
        HeadlessSession s(dir.str());
        EXPECT_EQ(tw::Prefs::GetString("UserToken"), "tok-SECRET-123");
    }
}

TEST(Startup, DamagedPreferencesFileIsMovedAsideAndTheGameStarts) {
    TempDir dir;
    {
        // The file has to exist before the session is constructed, since the session opens the
        // store in this directory.
        std::ofstream f(dir.path() / "prefs.sqlite3", std::ios::binary);
        f << "this is not a database, just some bytes that got written here by accident";
    }
    HeadlessSession s(dir.str());
    s.Step(0.2);
    EXPECT_EQ(s.Scene(), "SignUpLoginScene");
    // A count of 1 means that the game began with a fresh store, as on a first launch.
    EXPECT_EQ(s.Prefs()["LOADERCOUNT"], 1);
    bool kept = false;
    // Only the start of the name is compared, so whatever follows "damaged" in it does not matter.
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("prefs.sqlite3.damaged", 0) == 0) kept = true;
    EXPECT_TRUE(kept);
}

// Reading text as an integer gives the caller's default and logs a line, but must not rewrite the
// stored "many".
TEST(Startup, NonNumericIntegerKeyReadsTheDefaultAndKeepsTheValue) {
    HeadlessSession s;
    s.SetPref("LOADERCOUNT", "many");
    s.Log();
    EXPECT_EQ(tw::Prefs::GetInt("LOADERCOUNT", 0), 0);
    EXPECT_FALSE(s.Log().empty());
    EXPECT_EQ(s.Prefs()["LOADERCOUNT"], "many");
}

// Each case pairs a line with a fragment of the expected error; the cases run from broken JSON
// through missing or mistyped fields to names that do not exist.
TEST(Driver, BadLinesGetErrorsAndTheSessionGoesOn) {
    HeadlessSession s;
    struct Case { std::string line; std::string error; } cases[] = {
        {"not json", "malformed"},
        {"[1,2]", "JSON object"},
        {R"({"x":1})", "missing field \"cmd\""},
        {R"({"cmd":"fly"})", "unknown command"},
        {R"({"cmd":"step"})", "missing field \"seconds\""},
        {R"({"cmd":"step","seconds":"soon"})", "must be a number"},
        {R"({"cmd":"find","name":"NoSuchThing"})", "no object"},
        {R"({"cmd":"load","scene":"Nowhere"})", "no scene"},
        {R"({"cmd":"network","reachability":"wifi"})", "reachability"},
    };
    for (auto& c : cases) {
        const json a = s.SendLine(c.line);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.line;
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << c.line << " -> " << a.dump();
    }
    // The same session must still step into the menu after all the refusals.
    EXPECT_EQ(s.Step(0.2)["scene"], "SignUpLoginScene");
}

TEST(Driver, StepReportsTimeAndScene) {
    HeadlessSession s;
    const json a = s.Send({{"cmd", "step"}, {"seconds", 0.5}});
    EXPECT_NEAR(a["time"].get<double>(), 0.5, 1e-9);
    EXPECT_EQ(a["scene"], "SignUpLoginScene");
    // The reported time is the session's total, not the length of this step: 0.5 + 0.25 = 0.75,
    // here with an explicit frame length of 0.05 s.
    const json b = s.Send({{"cmd", "step"}, {"seconds", 0.25}, {"dt", 0.05}});
    EXPECT_NEAR(b["time"].get<double>(), 0.75, 1e-9);
}

}  // namespace
