/*
 * Limits attempts with one counter per address in fixed windows, under a single mutex that also
 * covers the sweep of finished entries.
 */
#include "LoginRateLimiter.h"

namespace tws {

bool LoginRateLimiter::Allow(const std::string& address, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (now - lastSweep_ >= window_) {
        for (auto it = slots_.begin(); it != slots_.end();)
            it = (now - it->second.windowStart >= window_) ? slots_.erase(it) : std::next(it);
        lastSweep_ = now;
    }
    Slot& s = slots_[address];
    if (now - s.windowStart >= window_) {
        s.windowStart = now;
        s.count = 0;
    }
    // A refused attempt is not counted and does not lengthen the window.
    if (s.count >= limit_) return false;
    ++s.count;
    return true;
}

}  // namespace tws
