#pragma once
#include <string>

namespace tw {

// The desktop's secret service (over the session bus), for credentials. Every
// call is a round trip to another process; each reports failure with a reason.
// A profile keeps the credentials of different data directories apart.
struct SecretService {
    // One quick question to the session bus: is there a secret service? Without
    // a session bus address nothing is tried, so nothing gets auto-launched.
    static bool Answers();
    // True when the lookup itself worked; `value` is empty when nothing is stored.
    static bool Lookup(const std::string& key, const std::string& profile, std::string& value, std::string& error);
    static bool Store(const std::string& key, const std::string& profile, const std::string& label,
                      const std::string& value, std::string& error);
    static bool Clear(const std::string& key, const std::string& profile, std::string& error);
};

}  // namespace tw
