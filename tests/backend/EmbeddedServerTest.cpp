// Without a backend address the game starts its own account server in the
// data directory, uses it, and stops it when it quits.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "server/ServerFixture.h"

namespace {

// Runs the real game binary through the shell, hands it driver commands on standard input and
// reads the JSON answers, one per line, from its output. The first test asks for the embedded
// account server and checks its address, its database file and its end; the second checks that a
// headless run without the option has neither server nor database.
TEST(EmbeddedServer, StartsInTheDataDirectoryAndStopsWithTheGame) {
    testing_support::TempDir dir;
    const std::string cmds = dir.str() + "/cmds";
    {
        // The inner block closes the stream, so the commands are on disk before the shell opens
        // the file.
        std::ofstream f(cmds);
        f << R"({"cmd":"step","seconds":0.3})" << "\n" << R"({"cmd":"backend"})" << "\n" << R"({"cmd":"quit"})" << "\n";
    }
    const std::string cmd = std::string(TW_BINARY_PATH) + " --headless --embedded-backend --data-dir " + dir.str() +
                            " < " + cmds + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for the game to exit, so the port check at the end cannot run while it is still
    // up.
    EXPECT_EQ(pclose(p), 0);
    // Cuts out the answer to the second command: for "a\nb\nc\n" the newlines are at 1 and 3, so
    // it takes 3 - 1 - 1 = 1 character from position 2, "b".
    const std::string second = out.substr(out.find('\n') + 1, out.find('\n', out.find('\n') + 1) - out.find('\n') - 1);
    const auto answer = nlohmann::json::parse(second, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << out;
    EXPECT_TRUE(answer["enabled"].get<bool>()) << out;
    const std::string base = answer.value("base", "");
    EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    EXPECT_EQ(answer["requests"][0]["path"], "/api/auth/getapkVersion");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "accounts.sqlite3"));
    // Gone with the game: its port no longer answers.
    const int port = std::stoi(base.substr(base.rfind(':') + 1));
    EXPECT_EQ(server_test::Request(port, "GET", "/api/auth/getapkVersion").status, 0);
}

TEST(EmbeddedServer, HeadlessRunsStartNoneUnlessAsked) {
    testing_support::TempDir dir;
    const std::string cmd = "printf '%s\\n' '{\"cmd\":\"backend\"}' | " + std::string(TW_BINARY_PATH) +
                            " --headless --data-dir " + dir.str() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[4096];
    const size_t n = fread(buf, 1, sizeof buf, p);
    pclose(p);
    const auto answer = nlohmann::json::parse(std::string(buf, n), nullptr, false);
    // The default is true, so an answer that lacks the key fails as well.
    EXPECT_FALSE(answer.value("enabled", true));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "accounts.sqlite3"));
}

}  // namespace
