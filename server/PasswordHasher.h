#pragma once
#include <cstddef>
#include <string>

namespace tws {

// Argon2id password hashes in the self-describing text form, so the cost can
// be raised later and older hashes still verify. Thread-safe.
class PasswordHasher {
public:
    // "interactive" (the default), "moderate", or "min" (fast; tests only).
    explicit PasswordHasher(const std::string& strength);

    // The hash text, or empty when hashing failed (out of memory).
    std::string Hash(const std::string& password) const;
    bool Verify(const std::string& hash, const std::string& password) const;

private:
    unsigned long long ops_;
    size_t mem_;
};

}  // namespace tws
