#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The debug log: plain lines, no levels. Lines go to the log file in the data
// directory, optionally to stderr, and are kept for the headless driver's "log"
// command. Nothing in the game's behaviour depends on them.
class Log {
public:
    // Inline: most lines of a long headless run have nowhere to go and cost only the check.
    static void Write(std::string_view line) {
        if (Active()) WriteLine(line);
    }
    // Whether a line would go anywhere: callers that build a line may skip the building.
    static bool Active() { return file_ || stderr_ || capture_; }

    // Opens (appends to) the log file, readable by the user alone; an
    // unopenable file is reported on stderr once. Once the file reaches the
    // size cap it is renamed to "<path>.1" (replacing the older copy) and a
    // fresh file is started, so the log never holds more than twice the cap.
    static void OpenFile(const std::string& path);
    static constexpr size_t kDefaultMaxFileBytes = 1u << 20;
    static void SetMaxFileBytes(size_t bytes);
    static void CloseFile();
    static void SetStderr(bool on);
    // Keep lines in memory for Drain(); the driver turns this on.
    static void SetCapture(bool on);
    static std::vector<std::string> Drain();

private:
    static void WriteLine(std::string_view line);
    static void OpenCurrent();
    static void Rotate();

    static FILE* file_;
    static std::string path_;
    static size_t fileBytes_;
    static size_t maxFileBytes_;
    static bool stderr_;
    static bool capture_;
    static std::vector<std::string> pending_;
};

}  // namespace tw
