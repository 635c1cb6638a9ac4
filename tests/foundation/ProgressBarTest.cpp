// The progress bar of long command-line runs: the line it draws, and that it
// draws only on a terminal (a pipe, a file or JSON output gets nothing).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgressBar.h"
#include "support/ChildProcess.h"

extern char** environ;

namespace {

using tw::app::ProgressBar;

TEST(ProgressBar, LineShowsTheBarTheShareTheCountAndTheTimeLeft) {
    struct Case {
        int64_t done, total;
        double elapsed;
        int width;
        const char* line;
    } cases[] = {
        {0, 200, 0, 10, "[..........]   0%  0/200 matches  0.0 s"},
        {50, 200, 2, 10, "[##........]  25%  50/200 matches  2.0 s, about 6.0 s left"},
        {199, 200, 19.9, 10, "[#########.]  99%  199/200 matches  19.9 s, about 0.1 s left"},
        {200, 200, 75, 10, "[##########] 100%  200/200 matches  1 min 15 s"},
        {1, 4, 1200, 4, "[#...]  25%  1/4 matches  20 min 00 s, about 1 h 00 min left"},
        // Out-of-range input is held to the range rather than drawn wrong.
        {250, 200, -3, 10, "[##########] 100%  200/200 matches  0.0 s"},
        {-5, 200, 1, 10, "[..........]   0%  0/200 matches  1.0 s"},
        {0, 0, 0, 3, "[###] 100%  0/0 matches  0.0 s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBar::Line(c.done, c.total, c.elapsed, c.width), c.line) << c.done << "/" << c.total;
    EXPECT_EQ(ProgressBar::Line(3, 6, 1, 2, "playouts"), "[#.]  50%  3/6 playouts  1.0 s, about 1.0 s left");
}

// A pseudo-terminal pair; the far side is kept open so what was written stays readable.
struct Pty {
    int master = -1, slave = -1;
    Pty() {
        // Neither end is inherited by a child except as the stream it is handed.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    std::string Drain() const {
        std::string all;
        char buf[4096];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) all.append(buf, size_t(n));
        return all;
    }
};

std::string DrainPipe(int fd) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, size_t(n));
    return all;
}

TEST(ProgressBar, DrawsOnATerminalOnlyAndWipesItsLine) {
    Pty tty;
    ASSERT_GE(tty.slave, 0) << "no pseudo-terminal on this machine";
    {
        ProgressBar bar(tty.slave, true);
        EXPECT_TRUE(bar.enabled());
        bar.Show(1, 2, 1.0);
    }  // the line is wiped at the end
    EXPECT_EQ(tty.Drain(), "\r[############............]  50%  1/2 matches  1.0 s, about 1.0 s left\033[K\r\033[K");

    {
        ProgressBar unwanted(tty.slave, false);  // --json
        EXPECT_FALSE(unwanted.enabled());
        unwanted.Show(1, 2, 1.0);
    }
    EXPECT_EQ(tty.Drain(), "");

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        ProgressBar piped(fds[1], true);
        EXPECT_FALSE(piped.enabled());
        piped.Show(1, 2, 1.0);
    }
    EXPECT_EQ(DrainPipe(fds[0]), "");
    ::close(fds[0]);
    ::close(fds[1]);
}

// What each process of group `pgid` is doing, for a failure message.
std::string ProcessGroupReport(pid_t pgid) {
    std::string report;
    DIR* proc = ::opendir("/proc");
    if (!proc) return report;
    while (const dirent* e = ::readdir(proc)) {
        const std::string dir = std::string("/proc/") + e->d_name;
        std::ifstream statFile(dir + "/stat");
        std::string stat;
        if (!std::getline(statFile, stat)) continue;
        // pid (comm) state ppid pgrp ...: the name may hold spaces, so read after its ")".
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = '?';
        long ppid = 0, pgrp = 0;
        rest >> state >> ppid >> pgrp;
        if (pgrp != pgid) continue;
        report += "pid " + std::string(e->d_name) + " state " + state + "\n";
        // Every thread: the kernel function it waits in and its kernel stack, where readable.
        if (DIR* tasks = ::opendir((dir + "/task").c_str())) {
            while (const dirent* t = ::readdir(tasks)) {
                if (t->d_name[0] == '.') continue;
                const std::string task = dir + "/task/" + t->d_name;
                std::ifstream wchan(task + "/wchan"), stack(task + "/stack");
                std::string waitsIn, line;
                std::getline(wchan, waitsIn);
                report += "  thread " + std::string(t->d_name) + " wchan " + waitsIn + "\n";
                while (std::getline(stack, line)) report += "    " + line + "\n";
            }
            ::closedir(tasks);
        }
    }
    ::closedir(proc);
    return report;
}

// `simulate` with its stderr on a terminal; returns what the terminal showed. A run
// that has not ended after two minutes is stopped and described instead of left to
// hang the suite.
std::string SimulateOnATerminal(const std::vector<std::string>& args, int& exitCode) {
    Pty tty;
    if (tty.slave < 0) return "<no pseudo-terminal>";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, tty.slave, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group, its workers included
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<std::string> argv{TW_BINARY_PATH, "simulate"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> av;
    for (auto& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, TW_BINARY_PATH, &fa, &attr, av.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) return "<not started>";
    // Read while it runs: a slow run (a loaded machine, a sanitizer build) redraws
    // its bar more often than the terminal's buffer holds, and a full buffer would
    // stop the child in its write while we waited for it to end.
    std::string shown;
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        shown += tty.Drain();
        const pid_t got = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (got == pid && WIFSTOPPED(status)) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            exitCode = -1;
            return "<stopped by signal " + std::to_string(WSTOPSIG(status)) + ">" + shown;
        }
        if (got == pid) break;
        if (got < 0 && errno != EINTR) {
            exitCode = -1;
            return "<lost the child: " + std::string(std::strerror(errno)) + ">" + shown;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            const std::string report = ProcessGroupReport(pid);
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            exitCode = -1;
            return "<no end after two minutes>\n" + report + "shown: " + shown;
        }
        pollfd ready{tty.master, POLLIN, 0};
        ::poll(&ready, 1, 20);
    }
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return shown + tty.Drain();
}

TEST(ProgressBar, SimulateShowsItOnATerminalAndNeverWhenPipedOrWithJson) {
    const std::vector<std::string> run = {"--board", "isto5", "--players", "2", "--matches", "40", "--seed", "3"};
    int code = -1;
    for (const char* engine : {"core", "scene"}) {
        SCOPED_TRACE(engine);
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--engine", engine, "--threads", "2"});
        const std::string shown = SimulateOnATerminal(args, code);
        EXPECT_EQ(code, 0);
        EXPECT_NE(shown.find("\r["), std::string::npos) << shown;
        EXPECT_NE(shown.find("/40 matches"), std::string::npos) << shown;
        EXPECT_EQ(shown.substr(shown.size() >= 4 ? shown.size() - 4 : 0), "\r\033[K") << "the bar is wiped before the summary";

        args.push_back("--json");
        EXPECT_EQ(SimulateOnATerminal(args, code), "");
        EXPECT_EQ(code, 0);
    }
    EXPECT_NE(SimulateOnATerminal({"--board", "isto5", "--players", "2", "--matches", "20", "--dice-report"}, code)
                  .find("/20 matches"),
              std::string::npos);

    testing_support::ChildProcess piped(TW_BINARY_PATH, {"simulate", "--board", "isto5", "--players", "2", "--matches", "40"});
    ASSERT_TRUE(piped.Started());
    const std::string out = piped.RestOfStdout();
    EXPECT_EQ(piped.Wait(), 0);
    EXPECT_NE(out.find("40 matches"), std::string::npos) << out;
    EXPECT_EQ(piped.Stderr(), "");
}

}  // namespace
