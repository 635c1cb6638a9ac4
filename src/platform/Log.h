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
    static void Write(std::string_view line);

    // Opens (appends to) the log file; an unopenable file is reported on stderr once.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetStderr(bool on);
    // Keep lines in memory for Drain(); the driver turns this on.
    static void SetCapture(bool on);
    static std::vector<std::string> Drain();

private:
    static FILE* file_;
    static bool stderr_;
    static bool capture_;
    static std::vector<std::string> pending_;
};

}  // namespace tw
