#pragma once
#include <string>
#include <sys/types.h>

// The account server a player gets without setting one up: the reference
// server binary beside the game's, started on a free loopback port with its
// SQLite database in the data directory, and stopped when the game quits
// (or dies: the server watches for its parent).
class EmbeddedBackend {
public:
    EmbeddedBackend() = default;
    ~EmbeddedBackend() { Stop(); }
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // Starts the server and waits (a few seconds at most, before the first
    // frame) until it listens. The base address on success; empty with the
    // reason in `error` otherwise.
    std::string Start(const std::string& dataDir, std::string& error);
    void Stop();
    bool running() const { return pid_ > 0; }

    // The server binary: beside the running game's binary.
    static std::string ServerBinary();

private:
    pid_t pid_ = -1;
};
