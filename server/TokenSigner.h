#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tws {

// Access tokens in the three-part dotted form (header.payload.signature, each
// base64url) signed with HMAC-SHA256 under the server's key, carrying the
// account id and an expiry time. Thread-safe after construction.
class TokenSigner {
public:
    using Key = std::array<unsigned char, 32>;

    explicit TokenSigner(const Key& key, int64_t ttlSeconds);

    // A fresh random key, or the one kept in `path` (created 0600 when missing).
    static std::optional<Key> LoadOrCreateKey(const std::string& path, std::string& error);
    static Key RandomKey();

    std::string Issue(int64_t accountId, int64_t nowSeconds) const;

    enum class Check { Ok, Malformed, BadSignature, Expired };
    // The account id when the token is well formed, signed by this key and not expired.
    // Each thread remembers the tokens it verified lately, so a client's
    // repeated requests skip the signature check and the decoding.
    Check Verify(std::string_view token, int64_t nowSeconds, int64_t& accountId) const;

    static int64_t Now();

private:
    Key key_;
    int64_t ttl_;
    std::string header_;  // the encoded first part, always the same
    uint64_t serial_;     // tells this signer's remembered tokens from another's
    Check VerifyFully(std::string_view token, int64_t& accountId, int64_t& expires) const;
};

std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);

}  // namespace tws
