#pragma once
#include <cstdint>
#include <string>

namespace tw::app {

// A one-line progress bar for long command-line runs, drawn on a terminal only:
// a pipe or a file gets nothing, so output that is read by a program stays clean.
class ProgressBar {
public:
    // Draws on `fd` when it is a terminal and `wanted` holds.
    ProgressBar(int fd, bool wanted);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    bool enabled() const { return enabled_; }
    // Redraws the line in place (nothing when disabled).
    void Show(int64_t done, int64_t total, double elapsedSeconds);
    // Wipes the line so the next output starts on a clean one.
    void Clear();

    // The line itself, without the carriage return: a bar `width` cells wide,
    // the share done, the count and the time taken and still to go, e.g.
    // "[#########...........]  45%  450/1000 matches  3.0 s, about 3.7 s left".
    static std::string Line(int64_t done, int64_t total, double elapsedSeconds, int width = 24,
                            const std::string& unit = "matches");

private:
    void Write(const std::string& text);

    int fd_;
    bool enabled_;
    bool drawn_ = false;
};

}  // namespace tw::app
