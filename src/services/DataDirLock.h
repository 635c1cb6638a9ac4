#pragma once
#include <filesystem>
#include <string>

namespace tw {

// One running game per data directory: an advisory lock on
// `tumblewick.lock` in it. The system drops the lock with the process however
// it ends (a crash, a kill), so a lock left behind never blocks a later start.
class DataDirLock {
public:
    enum class Result { Locked, HeldByAnother, Unavailable };

    static constexpr const char* kFileName = "tumblewick.lock";

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock without waiting. Unavailable (with the reason in `error`)
    // means the lock file cannot be made at all, as on a read-only directory,
    // where no second copy could write either.
    Result Acquire(const std::filesystem::path& dataDir, std::string* error = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace tw
