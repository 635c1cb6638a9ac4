/*
 * Runs the account server as a child process and learns its port through a file: the child is
 * given port 0, and Start polls until a positive number can be read. pid_ ties the methods
 * together. It is set once the fork succeeds and returns to -1 when the child is reaped, either in
 * the polling loop or by Stop, which Start also uses on a timeout. Start does not look at pid_, so
 * call Stop before starting again.
 */
#include "app/EmbeddedBackend.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

std::string EmbeddedBackend::ServerBinary() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path server = self.parent_path() / "tumblewick-server";
    return fs::exists(server, ec) ? server.string() : std::string();
}

std::string EmbeddedBackend::Start(const std::string& dataDir, std::string& error) {
    const std::string binary = ServerBinary();
    if (binary.empty()) {
        error = "the account server (tumblewick-server) is not installed beside the game";
        return {};
    }
    const fs::path portFile = fs::path(dataDir) / "accounts.port";
    std::error_code ec;
    // A port left over from an earlier run would be taken for this server's.
    fs::remove(portFile, ec);
    const std::string db = "sqlite:" + (fs::path(dataDir) / "accounts.sqlite3").string();
    // Read before the fork, since in the child getpid() would give the child's own id.
    const std::string parent = std::to_string(getpid());
    const std::string portPath = portFile.string();
    const pid_t pid = fork();
    if (pid < 0) {
        error = "cannot start the account server";
        return {};
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the game, even when it crashes
        execl(binary.c_str(), binary.c_str(), "--host", "127.0.0.1", "--port", "0", "--port-file", portPath.c_str(),
              "--db", db.c_str(), "--threads", "2", "--hash-threads", "2", "--parent-pid", parent.c_str(), "--quiet",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers inherited
        // from the game, and Start reports exit 127.
        _exit(127);
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int port = 0;
        // A file that is missing or still empty fails the read, and the wait goes on.
        if (std::ifstream f(portFile); f >> port && port > 0) return "http://127.0.0.1:" + std::to_string(port);
        int status = 0;
        // WNOHANG returns 0 while the child runs. A match means it has been reaped, so pid_ must
        // be cleared before Stop could signal a reused id.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error = "the account server stopped at once (exit " +
                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Stop();
    error = "the account server did not start listening within 5 s";
    return {};
}

void EmbeddedBackend::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}
