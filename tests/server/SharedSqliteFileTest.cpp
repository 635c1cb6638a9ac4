// One SQLite file under two server processes and a plain connection beside
// them: whatever any of them commits, the next profile read and the next
// leaderboard show, however often they were read before.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <thread>

#include "ServerFixture.h"

#ifndef TW_SERVER_BINARY
#define TW_SERVER_BINARY ""
#endif

using namespace server_test;

namespace {

// The server binary on an existing database file, stopped when this goes.
class OtherProcess {
public:
    explicit OtherProcess(const std::filesystem::path& dbFile) {
        // The child picks its own port and reports it through this file, placed next to the
        // database.
        portFile_ = dbFile.string() + ".other-port";
        pid_ = fork();
        if (pid_ == 0) {
            const std::string db = "sqlite:" + dbFile.string();
            execl(TW_SERVER_BINARY, TW_SERVER_BINARY, "--port", "0", "--port-file", portFile_.c_str(), "--db",
                  db.c_str(), "--quiet", "--threads", "1", "--hash-threads", "1", nullptr);
            // Reached only if execl fails. _exit leaves without running the exit handlers and
            // buffer flushes copied from the test process.
            _exit(127);
        }
        // Polls for up to about ten seconds, 2000 tries of 5 ms. If no number can be read, port_
        // stays 0, which the test checks before going on.
        for (int i = 0; i < 2000 && port_ == 0; ++i) {
            std::ifstream f(portFile_);
            if (!(f >> port_)) {
                port_ = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    ~OtherProcess() {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waits until the child has really ended. In the test this object is declared after the
        // RunningServer, so it is destroyed first, while the database directory is still there.
        waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }

private:
    std::string portFile_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Alternates writes from three places with reads from the first server only. The opening case
// reads before anything is written, so a result remembered from then would show up as a wrong
// value in the later cases.
TEST(SharedSqliteFile, ProfilesAndListsShowEveryCommitToTheFileAtOnce) {
    RunningServer one;
    const std::string token = one.NewPlayer("asha");
    const std::filesystem::path file = one.dir().path() / "server.sqlite3";
    OtherProcess two(file);  // the same file and, beside it, the same signing key
    ASSERT_GT(two.port(), 0);
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &plain), SQLITE_OK);
    // Both servers use the same file, so a statement that meets a lock waits up to five seconds
    // instead of failing with SQLITE_BUSY at once.
    sqlite3_busy_timeout(plain, 5000);
    // Returns a closure, so nothing is written while the table is being built. The statement is
    // captured by value because the parameter is gone by the time the closure runs.
    auto sql = [&](const std::string& statement) {
        return [&, statement] { EXPECT_EQ(sqlite3_exec(plain, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); };
    };
    // The token was issued by the first server, so status 200 here also shows that the second one
    // accepts it.
    auto onTwo = [&](const std::string& endpoint, int amount) {
        return [&, endpoint, amount] {
            const Reply r = Request(two.port(), "POST", "/api/auth/" + endpoint, json{{"coinId", amount}}.dump(),
                                    {{"Content-Type", "application/json"}, {"x-access-token", token}});
            EXPECT_EQ(r.status, 200) << r.body;
        };
    };
    auto onOne = [&](const std::string& endpoint, int amount) {
        return [&, endpoint, amount] { EXPECT_EQ(one.Post(endpoint, {{"coinId", amount}}, token).status, 200); };
    };

    struct Case {
        const char* what;
        std::function<void()> write;
        const char* key;
        // Held as JSON so that one comparison serves both the coin numbers and the changed name.
        json expected;
        int64_t topCoins;
        const char* topName;
    };
    // The order of the rows matters, since each continues from the one before: 1000 + 5 = 1005,
    // then set to 777, 777 - 7 = 770, and 770 - 70 = 700. The new name likewise stays for the rows
    // after it.
    const Case cases[] = {
        {"nothing written yet", [] {}, "coinId", 1000, 1000, "asha"},
        {"addCoin on the other process", onTwo("addCoin", 5), "coinId", 1005, 1005, "asha"},
        {"an UPDATE on a plain connection", sql("UPDATE accounts SET coins = 777 WHERE email = 'asha@example.test'"),
         "coinId", 777, 777, "asha"},
        {"subCoin on this server", onOne("subCoin", 7), "coinId", 770, 770, "asha"},
        {"a name changed on a plain connection",
         sql("UPDATE accounts SET userName = 'Asha B' WHERE email = 'asha@example.test'"), "userName", "Asha B", 770,
         "Asha B"},
        {"subCoin on the other process", onTwo("subCoin", 70), "coinId", 700, 700, "Asha B"},
        {"a write to another table only", sql("INSERT INTO settings (name, value) VALUES ('note', 'x')"), "coinId",
         700, 700, "Asha B"},
    };
    for (const Case& c : cases) {
        c.write();
        // Several reads, spread over the server's loops, each after the write.
        for (int i = 0; i < 4; ++i) {
            const Reply me = one.Get("me", token);
            ASSERT_EQ(me.status, 200) << c.what;
            EXPECT_EQ(me.Json()["user"][c.key], c.expected) << c.what;
            // The first row is the player under test, the only account this test registers.
            const json top = one.Get("getT20Records", token).Json()["UserCoins"][0];
            EXPECT_EQ(top["coins"], c.topCoins) << c.what;
            EXPECT_EQ(top["UserName"], c.topName) << c.what;
        }
    }
    sqlite3_close(plain);
}

}  // namespace
