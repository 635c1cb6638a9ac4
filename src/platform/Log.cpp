#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tw {

FILE* Log::file_ = nullptr;
std::string Log::path_;
size_t Log::fileBytes_ = 0;
size_t Log::maxFileBytes_ = Log::kDefaultMaxFileBytes;
bool Log::stderr_ = false;
bool Log::capture_ = false;
std::vector<std::string> Log::pending_;

void Log::WriteLine(std::string_view text) {
    // One line per entry, whatever the text holds (an error message of a
    // library, a value read from outside): line breaks inside it become " / ".
    // Line breaks that end the text are kept, since some messages end so.
    std::string flat;
    const size_t body = text.find_last_not_of("\r\n") + 1;  // 0 when all breaks
    if (text.substr(0, body).find_first_of("\r\n") != std::string_view::npos) {
        flat.reserve(text.size());
        for (size_t i = 0; i < body; ++i) {
            const char c = text[i];
            if (c != '\r' && c != '\n') flat += c;
            else if (!(c == '\n' && i > 0 && text[i - 1] == '\r')) flat += " / ";
        }
        flat.append(text.substr(body));
        text = flat;
    }
    const std::string_view line = text;
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
        fileBytes_ += line.size() + 1;
        if (fileBytes_ >= maxFileBytes_) Rotate();
    }
    if (stderr_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (capture_) {
        // Bounded so a long unattended run cannot grow without limit.
        if (pending_.size() >= 100000) pending_.erase(pending_.begin(), pending_.begin() + 50000);
        pending_.emplace_back(line);
    }
}

void Log::OpenFile(const std::string& path) {
    CloseFile();
    path_ = path;
    OpenCurrent();
    if (!file_) std::fprintf(stderr, "log file %s cannot be opened; logging to the file is off\n", path.c_str());
    else if (fileBytes_ >= maxFileBytes_) Rotate();
}

void Log::OpenCurrent() {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // A log made by an older build or another umask becomes the user's alone.
    ::fchmod(fd, 0600);
    struct stat st {};
    fileBytes_ = ::fstat(fd, &st) == 0 ? size_t(st.st_size) : 0;
    file_ = ::fdopen(fd, "a");
    if (!file_) ::close(fd);
}

void Log::Rotate() {
    std::fclose(file_);
    file_ = nullptr;
    const std::string older = path_ + ".1";
    std::rename(path_.c_str(), older.c_str());
    OpenCurrent();
}

void Log::SetMaxFileBytes(size_t bytes) { maxFileBytes_ = bytes > 0 ? bytes : kDefaultMaxFileBytes; }

void Log::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_.clear();
}

void Log::SetStderr(bool on) { stderr_ = on; }
void Log::SetCapture(bool on) {
    capture_ = on;
    if (!on) pending_.clear();
}

std::vector<std::string> Log::Drain() {
    std::vector<std::string> out;
    out.swap(pending_);
    return out;
}

}  // namespace tw
