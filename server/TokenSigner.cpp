/*
 * Turns an account id into a signed text token and back, and keeps the signing key on disk. Issue
 * joins a fixed header and a JSON payload, then appends a MAC over both. Verify first looks in a
 * per-thread table and on a miss hands over to VerifyFully, which recomputes that MAC before it
 * reads the payload. Expiry is judged in Verify alone, against the time its caller passes in, so
 * table hits and fresh checks follow the same rule.
 */
#include "TokenSigner.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>
#include <cstring>

#include <nlohmann/json.hpp>

namespace tws {

std::string Base64Url(std::string_view bytes) {
    // The length includes a terminating NUL, which the resize below cuts off: 32 bytes need 44
    // here and leave 43 characters.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
    // Decoding never lengthens text, so a buffer as long as the input is enough.
    std::string out(text.size(), '\0');
    size_t len = 0;
    const char* end = nullptr;
    // With an end pointer given, libsodium stops at the first foreign character and still
    // succeeds; comparing `end` with the end of the text refuses such trailing characters.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

namespace {
// Starts at 1 because 0 marks an empty slot.
std::atomic<uint64_t> nextSignerSerial{1};

struct Remembered {
    uint64_t signer = 0;  // 0: empty
    std::string token;
    int64_t accountId = 0, expires = 0;
};
constexpr size_t kRemembered = 1024;
}  // namespace

TokenSigner::TokenSigner(const Key& key, int64_t ttlSeconds)
    : key_(key), ttl_(ttlSeconds), serial_(nextSignerSerial.fetch_add(1)) {
    header_ = Base64Url(R"({"alg":"HS256","typ":"JWT"})");
}

TokenSigner::Key TokenSigner::RandomKey() {
    Key k;
    randombytes_buf(k.data(), k.size());
    return k;
}

std::optional<TokenSigner::Key> TokenSigner::LoadOrCreateKey(const std::string& path, std::string& error) {
    Key k;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t n = ::read(fd, k.data(), k.size());
        ::close(fd);
        if (n == ssize_t(k.size())) return k;
        // A short file is an error and is not replaced: a new key would invalidate the tokens
        // signed with the old one.
        error = "the key file " + path + " is damaged (expected " + std::to_string(k.size()) + " bytes)";
        return std::nullopt;
    }
    k = RandomKey();
    const std::string tmp = path + ".new";
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create the key file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The key is flushed to a side file and then renamed, so `path` never holds a half-written
    // key.
    const bool ok = ::write(fd, k.data(), k.size()) == ssize_t(k.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write the key file " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return std::nullopt;
    }
    return k;
}

int64_t TokenSigner::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string TokenSigner::Issue(int64_t accountId, int64_t now) const {
    // With id 7, now 1000 and a ttl of 3600 this gives {"id":7,"iat":1000,"exp":4600}.
    const std::string payload =
        R"({"id":)" + std::to_string(accountId) + R"(,"iat":)" + std::to_string(now) + R"(,"exp":)" +
        std::to_string(now + ttl_) + "}";
    std::string signing = header_ + "." + Base64Url(payload);
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(signing.data()), signing.size(), key_.data());
    return signing + "." + Base64Url(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

TokenSigner::Check TokenSigner::Verify(std::string_view token, int64_t now, int64_t& accountId) const {
    if (token.size() > 1024) return Check::Malformed;
    // The table is shared by all signers used on a thread, hence the serial in each slot. Tokens
    // that hash to the same slot overwrite each other, which costs only a repeated full check.
    thread_local std::vector<Remembered> memo(kRemembered);
    Remembered& slot = memo[std::hash<std::string_view>{}(token) % kRemembered];
    if (slot.signer == serial_ && slot.token == token) {
        // Time moves on after a token is remembered, so expiry is tested on hits too. An `exp` of
        // 4600 passes at 4599 and is expired at 4600.
        if (slot.expires <= now) return Check::Expired;
        accountId = slot.accountId;
        return Check::Ok;
    }
    int64_t id = 0, expires = 0;
    const Check check = VerifyFully(token, id, expires);
    if (check != Check::Ok) return check;
    // Only tokens whose signature holds are remembered.
    slot.signer = serial_;
    slot.token.assign(token);
    slot.accountId = id;
    slot.expires = expires;
    if (expires <= now) return Check::Expired;
    accountId = id;
    return Check::Ok;
}

TokenSigner::Check TokenSigner::VerifyFully(std::string_view token, int64_t& accountId, int64_t& expires) const {
    const size_t d1 = token.find('.');
    const size_t d2 = d1 == std::string_view::npos ? d1 : token.find('.', d1 + 1);
    // Exactly two dots are required; with no first dot, d2 is npos as well.
    if (d2 == std::string_view::npos || token.find('.', d2 + 1) != std::string_view::npos) return Check::Malformed;
    // Compared as encoded text, so a header naming another algorithm is refused without being
    // decoded.
    if (token.substr(0, d1) != header_) return Check::Malformed;
    const auto sig = FromBase64Url(token.substr(d2 + 1));
    if (!sig || sig->size() != crypto_auth_hmacsha256_BYTES) return Check::Malformed;
    const std::string_view signing = token.substr(0, d2);
    if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(sig->data()),
                                      reinterpret_cast<const unsigned char*>(signing.data()), signing.size(),
                                      key_.data()) != 0)
        return Check::BadSignature;
    const auto payload = FromBase64Url(token.substr(d1 + 1, d2 - d1 - 1));
    if (!payload) return Check::Malformed;
    // Parsing without exceptions yields a discarded value on bad JSON, which fails the is_object
    // test below.
    const auto j = nlohmann::json::parse(*payload, nullptr, false);
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() || !j.contains("exp") ||
        !j["exp"].is_number_integer())
        return Check::Malformed;
    expires = j["exp"].get<int64_t>();
    accountId = j["id"].get<int64_t>();
    return Check::Ok;
}

}  // namespace tws
