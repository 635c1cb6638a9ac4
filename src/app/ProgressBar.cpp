/*
 * Line builds the text from its arguments alone, and Write sends it straight to the descriptor,
 * past stdio's buffers. Show and Clear share drawn_, so Clear wipes only after something was
 * drawn. enabled_ can only go from true to false, after which both do nothing.
 */
#include "app/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tw::app {

ProgressBar::ProgressBar(int fd, bool wanted) : fd_(fd), enabled_(wanted && isatty(fd) == 1) {}

ProgressBar::~ProgressBar() { Clear(); }

void ProgressBar::Show(int64_t done, int64_t total, double elapsedSeconds) {
    if (!enabled_) return;
    // "\033[K" wipes what a longer earlier line left at the end.
    Write("\r" + Line(done, total, elapsedSeconds) + "\033[K");
    drawn_ = true;
}

void ProgressBar::Clear() {
    if (!enabled_ || !drawn_) return;
    Write("\r\033[K");
    drawn_ = false;
}

void ProgressBar::Write(const std::string& text) {
    size_t off = 0;
    while (off < text.size()) {
        // write may take only part of the text, so the loop goes on from off.
        const ssize_t n = ::write(fd_, text.data() + off, text.size() - off);
        if (n <= 0) {
            enabled_ = false;  // a terminal that went away: stop drawing
            return;
        }
        off += size_t(n);
    }
}

namespace {

// Picks the units by size: 75 gives "1 min 15 s" and 3725 gives "1 h 02 min".
std::string Seconds(double s) {
    char buf[32];
    if (s < 60) std::snprintf(buf, sizeof buf, "%.1f s", s);
    else if (s < 3600) std::snprintf(buf, sizeof buf, "%d min %02d s", int(s) / 60, int(s) % 60);
    else std::snprintf(buf, sizeof buf, "%d h %02d min", int(s) / 3600, int(s) / 60 % 60);
    return buf;
}

}  // namespace

std::string ProgressBar::Line(int64_t done, int64_t total, double elapsedSeconds, int width, const std::string& unit) {
    // Raised to 0 first, because clamp below needs its upper bound to be no less than its lower
    // one.
    total = std::max<int64_t>(total, 0);
    done = std::clamp<int64_t>(done, 0, total);
    width = std::clamp(width, 1, 200);
    elapsedSeconds = std::max(elapsedSeconds, 0.0);
    // An empty run counts as complete, which also avoids dividing by zero.
    const double share = total > 0 ? double(done) / double(total) : 1.0;
    // Cut, not rounded, so the bar is full only at the end: 999 of 1000 at width 24 fills 23 cells
    // and shows 99%.
    const int filled = int(share * width);
    std::string line = "[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '.') + "]";
    char buf[96];
    std::snprintf(buf, sizeof buf, " %3d%%  %lld/%lld ", int(share * 100), static_cast<long long>(done),
                  static_cast<long long>(total));
    line += buf + unit + "  " + Seconds(elapsedSeconds);
    // The time still to go is a guess from the pace so far, once there is one.
    if (done > 0 && done < total) line += ", about " + Seconds(elapsedSeconds / double(done) * double(total - done)) + " left";
    return line;
}

}  // namespace tw::app
