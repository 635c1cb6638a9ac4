/*
 * Disk helpers that replace a data file in one step and move a damaged one out of the way.
 * WriteFileAtomically fills a temporary file beside the target and renames it over;
 * RemoveStaleTemporaries finds leftovers by the same name pattern, so the two must change
 * together. Failures come back as a return value plus an optional text. A process-wide counter
 * records finished writes for whoever polls it.
 */
#include "services/DataFiles.h"

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace tw {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string Errno() { return std::strerror(errno); }

// Writes everything, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view data) {
    // One call may take only part: of 10 bytes, a first write of 4 leaves 6 for the next round.
    // Empty data succeeds without a call.
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

bool FsyncDirectory(const fs::path& dir) {
    // A file named without a directory has an empty parent path, which stands for the current
    // directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

bool DirectoryIsWritable(const fs::path& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        SetError(error, "cannot create " + dir.string() + ": " + ec.message());
        return false;
    }
    // Creating a real file also catches what permission bits do not show, such as a read-only
    // mount. mkstemp fills in the X's in place, so `probe` then holds the name to unlink.
    std::string probe = (dir / ".write-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        SetError(error, "cannot create a file in " + dir.string() + ": " + Errno());
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + file.string() + ": " + Errno());
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets failbit on `out`, not badbit on `in`, so it gives an empty string rather
    // than nullopt.
    if (in.bad()) {
        SetError(error, "cannot read " + file.string());
        return std::nullopt;
    }
    return std::move(out).str();
}

bool WriteFileAtomically(const fs::path& file, std::string_view contents, unsigned mode, std::string* error) {
    const fs::path dir = file.parent_path();
    // Same directory as the target, because rename cannot cross file systems.
    std::string temp = (dir / (file.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file in " + (dir.empty() ? fs::path(".") : dir).string() + ": " +
                            Errno());
        return false;
    }
    // mkstemp creates the file for its owner only. Setting the mode before the rename means the
    // target never shows up with the wrong one, and fchmod ignores the umask.
    bool ok = ::fchmod(fd, mode_t(mode)) == 0;
    std::string what = ok ? "" : "cannot set permissions: " + Errno();
    if (ok && !WriteAll(fd, contents)) ok = false, what = "cannot write: " + Errno();
    // The data must be on disk before the rename, or a crash could leave the new name on a file
    // without its contents.
    if (ok && ::fsync(fd) != 0) ok = false, what = "cannot sync: " + Errno();
    ::close(fd);
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) ok = false, what = "cannot replace: " + Errno();
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, file.string() + ": " + what);
        return false;
    }
    // The rename itself is durable only once the directory entry is synced.
    if (!FsyncDirectory(dir)) {
        // `file` already holds the new contents here, so false does not always mean that the old
        // ones are still in place.
        SetError(error, file.string() + ": written, but the directory could not be synced: " + Errno());
        return false;
    }
    NoteDataWritten();
    return true;
}

int RemoveStaleTemporaries(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + ".tmp-";
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "save.json" this takes "save.json.tmp-a1B2c3" and leaves "save.json" itself alone.
        // The symlink test is separate because is_regular_file follows links.
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

std::optional<fs::path> MoveAside(const fs::path& file, std::initializer_list<std::string_view> companionSuffixes,
                                  std::string* error) {
    const std::string base = file.string() + ".damaged-" + LocalTimestamp();
    std::string target = base;
    std::error_code ec;
    // exists() follows links and reports a dangling one as absent, so is_symlink is asked too;
    // rename would silently replace whatever has the name.
    for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) target = base + "-" + std::to_string(n);
    if (::rename(file.c_str(), target.c_str()) != 0) {
        SetError(error, "cannot rename " + file.string() + ": " + Errno());
        return std::nullopt;
    }
    // Suffixes go after the final name, "-2" included, so a companion still matches its moved
    // file. One that does not exist is skipped.
    for (std::string_view suffix : companionSuffixes) {
        const std::string companion = file.string() + std::string(suffix);
        if (fs::exists(companion, ec)) {
            const std::string companionTarget = target + std::string(suffix);
            if (::rename(companion.c_str(), companionTarget.c_str()) != 0) {
                // Never leave a stale companion next to the fresh file.
                SetError(error, "cannot rename " + companion + ": " + Errno());
                // The main file has already been moved at this point; nullopt does not mean that
                // nothing changed.
                return std::nullopt;
            }
        }
    }
    FsyncDirectory(file.parent_path());
    return fs::path(target);
}

namespace {
// Relaxed order is enough: the number stands alone and publishes no other data.
std::atomic<uint64_t> g_dataWrites{0};
}

void NoteDataWritten() { g_dataWrites.fetch_add(1, std::memory_order_relaxed); }
uint64_t DataWriteCount() { return g_dataWrites.load(std::memory_order_relaxed); }

}  // namespace tw
