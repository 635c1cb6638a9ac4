#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tws {

// At most `limit` log-in attempts per address in each window of `windowSeconds`.
// Thread-safe; old windows are swept as new ones open.
class LoginRateLimiter {
public:
    LoginRateLimiter(int limit, int windowSeconds) : limit_(limit), window_(windowSeconds) {}

    // Counts one attempt; false when the address has used up its window.
    bool Allow(const std::string& address, int64_t nowSeconds);

private:
    struct Slot {
        int64_t windowStart = 0;
        int count = 0;
    };
    int limit_;
    int64_t window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Slot> slots_;
    int64_t lastSweep_ = 0;
};

}  // namespace tws
