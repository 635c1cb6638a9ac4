#include "platform/Log.h"

#include <string>

namespace tw {

FILE* Log::file_ = nullptr;
bool Log::stderr_ = false;
bool Log::capture_ = false;
std::vector<std::string> Log::pending_;

void Log::Write(std::string_view text) {
    // One line per entry, whatever the text holds (an error message of a
    // library, a value read from outside): line breaks become " / ".
    std::string flat;
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        flat.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '\r' && c != '\n') {
                flat += c;
            } else if (!(c == '\n' && i > 0 && text[i - 1] == '\r')) {
                flat += " / ";
            }
        }
        text = flat;
    }
    const std::string_view line = text;
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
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
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) std::fprintf(stderr, "log file %s cannot be opened; logging to the file is off\n", path.c_str());
}

void Log::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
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
