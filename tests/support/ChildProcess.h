#pragma once
// The game binary as a child process: arguments, extra environment, stdin and
// stdout as pipes, stderr captured, and a kill. For tests that need a real
// process (locks, exit codes, SIGKILL).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

class ChildProcess {
public:
    // Starts `binary` with `args`; `env` entries ("NAME=value") are added to
    // this process's environment.
    ChildProcess(const std::string& binary, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}) {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        std::vector<std::string> argv{binary};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> av;
        for (auto& a : argv) av.push_back(a.data());
        av.push_back(nullptr);
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e) envs.emplace_back(*e);
        envs.insert(envs.end(), env.begin(), env.end());
        std::vector<char*> ev;
        for (auto& e : envs) ev.push_back(e.data());
        ev.push_back(nullptr);
        if (posix_spawn(&pid_, binary.c_str(), &fa, nullptr, av.data(), ev.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProcess() {
        Kill(SIGKILL);
        Wait();
        for (int fd : {in_, out_, err_})
            if (fd >= 0) ::close(fd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // Writes one line to the child's stdin.
    bool Send(const std::string& line) {
        const std::string data = line + "\n";
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(in_, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    // Reads one line of stdout; false at its end.
    bool ReadLine(std::string& line) {
        line.clear();
        for (;;) {
            if (const size_t nl = outBuf_.find('\n'); nl != std::string::npos) {
                line = outBuf_.substr(0, nl);
                outBuf_.erase(0, nl + 1);
                return true;
            }
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            outBuf_.append(buf, size_t(n));
        }
    }
    // Sends one command and reads its answer line.
    std::string Ask(const std::string& line) {
        std::string answer;
        if (!Send(line) || !ReadLine(answer)) return "";
        return answer;
    }
    void CloseInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    void Kill(int sig) {
        if (pid_ > 0 && !exited_) ::kill(pid_, sig);
    }
    // Waits for the end; the exit code, or 128 + signal.
    int Wait() {
        if (pid_ <= 0) return -1;
        if (!exited_) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            exited_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return code_;
    }
    // Everything written to stderr (read once the child has ended).
    std::string Stderr() {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(err_, buf, sizeof buf)) > 0) all.append(buf, size_t(n));
        return all;
    }
    // Everything left on stdout.
    std::string RestOfStdout() {
        std::string all = outBuf_;
        outBuf_.clear();
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out_, buf, sizeof buf)) > 0) all.append(buf, size_t(n));
        return all;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string outBuf_;
    bool exited_ = false;
    int code_ = -1;
};

}  // namespace testing_support
