/*
 * Turns passwords into libsodium hash strings and checks them; the limits chosen at construction
 * apply to new hashes, while Verify takes its cost from the stored text.
 */
#include "PasswordHasher.h"

#include <sodium.h>

namespace tws {

PasswordHasher::PasswordHasher(const std::string& strength) {
    if (strength == "min") {
        ops_ = crypto_pwhash_OPSLIMIT_MIN;
        mem_ = crypto_pwhash_MEMLIMIT_MIN;
    } else if (strength == "moderate") {
        ops_ = crypto_pwhash_OPSLIMIT_MODERATE;
        mem_ = crypto_pwhash_MEMLIMIT_MODERATE;
    } else {
        // Unknown text lands here too, without an error.
        ops_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        mem_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
}

std::string PasswordHasher::Hash(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops_, mem_, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, const std::string& password) const {
    // A failed Hash returns an empty text, so that must not match; longer texts cannot have come
    // from Hash.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace tws
