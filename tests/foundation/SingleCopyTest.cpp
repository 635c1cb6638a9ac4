// One game per data directory: a second copy says so and leaves without
// touching anything; the lock ends with the process that held it, however it
// ended; the simulator takes no lock.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "support/ChildProcess.h"
#include "support/HeadlessSession.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::json;
using testing_support::TempDir;

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of the directory with its bytes, to show nothing was touched.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = Contents(e.path());
    return out;
}

AppOptions Headless(const std::string& dir) {
    AppOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.haveSeed = true;
    o.seed = 1;
    return o;
}

TEST(SingleCopy, ASecondCopyOnTheSameDataDirectoryLeavesItAlone) {
    TempDir dir;
    App first(Headless(dir.str()));
    ASSERT_TRUE(first.Init());
    first.HandleLine(R"({"cmd":"set_pref","key":"coins","value":5000})");
    const auto before = Snapshot(dir.path());
    {
        App second(Headless(dir.str()));
        EXPECT_FALSE(second.Init());
        EXPECT_TRUE(second.AnotherCopyRunning());
        EXPECT_NE(second.AnotherCopyMessage().find("already running"), std::string::npos);
        EXPECT_NE(second.AnotherCopyMessage().find(dir.str()), std::string::npos);
    }
    EXPECT_EQ(Snapshot(dir.path()), before) << "neither the store nor the log was touched";
    EXPECT_EQ(json::parse(first.HandleLine(R"({"cmd":"prefs"})"))["prefs"]["coins"], 5000);

    // Another directory is another game.
    TempDir other;
    App elsewhere(Headless(other.str()));
    EXPECT_TRUE(elsewhere.Init());
}

TEST(SingleCopy, TheLockEndsWithTheProcessEvenWhenItIsKilled) {
    TempDir dir;
    const std::vector<std::string> args = {"--headless", "--data-dir", dir.str(), "--seed", "3"};
    ChildProcess first(TW_BINARY_PATH, args);
    ASSERT_TRUE(first.Started());
    ASSERT_NE(first.Ask(R"({"cmd":"set_pref","key":"coins","value":5000})").find("\"ok\":true"), std::string::npos);
    const auto before = Snapshot(dir.path());

    // The second copy: a message on stderr, exit code 0, nothing written.
    ChildProcess second(TW_BINARY_PATH, args);
    ASSERT_TRUE(second.Started());
    second.Send(R"({"cmd":"set_pref","key":"coins","value":1})");
    second.CloseInput();
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_NE(second.Stderr().find("already running with the data directory " + dir.str()), std::string::npos);
    EXPECT_EQ(second.RestOfStdout(), "") << "it answers no command";
    EXPECT_EQ(Snapshot(dir.path()), before);

    // The simulator keeps its preferences in memory and takes no lock.
    ChildProcess sim(TW_BINARY_PATH, {"simulate", "--engine", "scene", "--board", "isto5", "--players", "2",
                                      "--matches", "1"},
                     {"XDG_DATA_HOME=" + dir.str(), "HOME=" + dir.str()});
    ASSERT_TRUE(sim.Started());
    sim.RestOfStdout();
    EXPECT_EQ(sim.Wait(), 0) << sim.Stderr();

    first.Kill(SIGKILL);
    EXPECT_EQ(first.Wait(), 128 + SIGKILL);
    ChildProcess third(TW_BINARY_PATH, args);
    ASSERT_TRUE(third.Started());
    const json prefs = json::parse(third.Ask(R"({"cmd":"prefs"})"));
    EXPECT_EQ(prefs["prefs"]["coins"], 5000);
    third.CloseInput();
    EXPECT_EQ(third.Wait(), 0);
}

}  // namespace
