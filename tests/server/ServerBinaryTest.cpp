// The server binary itself: its help, a start on a free port with the port
// written to a file, one request, and a clean stop on SIGTERM.
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

#include "ServerFixture.h"

#ifndef TW_SERVER_BINARY
// Runs the built server as a separate process and checks what can be seen from outside: its help
// and error text, the port file, one reply, the exit code and the files it leaves. The binary's
// path is set at build time through TW_SERVER_BINARY.
#define TW_SERVER_BINARY ""
#endif

using namespace server_test;

namespace {

// Collects standard output only; a caller that needs error text adds 2>&1 to the command.
std::string RunCapture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

TEST(ServerBinary, HelpListsEveryOption) {
    const std::string help = RunCapture(std::string(TW_SERVER_BINARY) + " --help");
    for (const char* opt : {"--port", "--db", "--host", "--threads", "--secret-file", "--token-ttl", "--listing-token",
                            "--admin-token", "--cloud-secret", "--referral-bonus", "--login-limit", "--max-body",
                            "--port-file", "--seed-accounts", "--web", "postgresql://"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
    EXPECT_NE(RunCapture(std::string(TW_SERVER_BINARY) + " --bogus 2>&1").find("unknown option"), std::string::npos);
}

TEST(ServerBinary, StartsOnAFreePortAndStopsOnRequest) {
    testing_support::TempDir dir;
    const std::string portFile = (dir.path() / "port").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string db = "sqlite:" + (dir.path() / "s.sqlite3").string();
        execl(TW_SERVER_BINARY, TW_SERVER_BINARY, "--port", "0", "--port-file", portFile.c_str(), "--db", db.c_str(),
              "--quiet", "--threads", "1", "--apk-version", "2.0", nullptr);
        // Reached only if execl fails. _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    int port = 0;
    // Waits for the port file; the server writes it once it is listening.
    for (int i = 0; i < 2000 && port == 0; ++i) {
        std::ifstream f(portFile);
        // A missing or still empty file counts as not ready. 2000 tries of 5 ms wait about ten
        // seconds at most.
        if (!(f >> port)) {
            port = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_GT(port, 0);
    Reply v = Request(port, "GET", "/api/auth/getapkVersion");
    EXPECT_EQ(v.status, 200);
    EXPECT_EQ(v.Json()["apkversion"], "2.0");
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Being killed by the signal would fail here: the server must handle SIGTERM and exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The server keeps its key beside the database file.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "s.sqlite3.key"));
}

}  // namespace
