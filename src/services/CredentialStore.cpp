/*
 * Keeps named secrets in the desktop secret service, in a JSON file or, failing both, in memory
 * for the run. Open drops the old state and picks the backend; it has to come before Set, which
 * until then changes memory only and returns false. Get and Set share one map: for the file
 * backend it holds everything the file is to contain and is written out whole at each Set, while
 * for the secret service it is a cache filled key by key.
 */
#include "services/CredentialStore.h"

#include <sys/stat.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "services/DataFiles.h"
#include "services/SecretService.h"
#include "platform/Log.h"

namespace tw {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFileVersion = 1;

// Decides whether a value can go into the JSON as plain text, by decoding each sequence to its
// code point and checking that. For example, the bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9,
// which passes. An empty value is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut short by the end
        // of the text is refused before anything past the end is read.
        if (i + size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs 1, 2 or 3 continuation bytes; a lower one is an
        // overlong form, such as C0 80, which decodes to 0 and is under 0x80. Surrogates are
        // refused too.
        const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

std::string ToHex(std::string_view s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (char ch : s) {
        // Without the cast, a byte from 0x80 up could be a negative char and index outside the
        // digits.
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Undoes ToHex: "4a" gives 4 * 16 + 10 = 74, the letter J. An odd length or a character that is
// not a hex digit gives nullopt, not a partial value.
std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

}  // namespace

CredentialStore::~CredentialStore() = default;

void CredentialStore::Open(const fs::path& dataDir, Mode mode) {
    values_.clear();
    lookedUp_.clear();
    filePath_.clear();
    memoryReason_.clear();
    std::error_code ec;
    const fs::path absolute = fs::absolute(dataDir, ec);
    // The normalised absolute path serves as the profile, so "data" and "./data" started from the
    // same place reach the same stored secrets.
    profile_ = (ec ? dataDir : absolute).lexically_normal().string();

    if (!dataDir.empty()) {
        // A write killed half-way leaves its temporary file, token and all.
        if (const int n = RemoveStaleTemporaries(dataDir / kFileName))
            Log::Write("credentials: removed " + std::to_string(n) + " unfinished temporary file" + (n == 1 ? "" : "s") +
                       " of an interrupted write");
    }
    if (dataDir.empty()) {
        kind_ = Kind::Memory;  // nowhere to keep a file, and no profile to file secrets under
    } else if (mode == Mode::Auto && SecretService::Answers()) {
        kind_ = Kind::SecretService;
    } else {
        OpenFile(dataDir);
    }
    std::string line = "credentials: using the " + std::string(Backend()) + " backend";
    if (kind_ == Kind::Memory)
        line += " (" + (memoryReason_.empty() ? std::string("no data directory") : memoryReason_) +
                "); credentials are kept for this run only";
    Log::Write(line);
}

// Settles between file and memory, then loads an existing file in both cases, so a directory that
// cannot be written can still supply its stored values for this run.
void CredentialStore::OpenFile(const fs::path& dataDir) {
    filePath_ = dataDir / kFileName;
    std::string why;
    kind_ = DirectoryIsWritable(dataDir, &why) ? Kind::File : Kind::Memory;
    if (kind_ == Kind::Memory) memoryReason_ = why;

    std::error_code ec;
    if (!fs::exists(filePath_, ec)) return;

    struct stat st {};
    // 077 covers the group and other bits: a mode of 0644 leaves 044, so the file is narrowed to
    // its owner before it is read.
    if (::stat(filePath_.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        if (::chmod(filePath_.c_str(), 0600) == 0)
            Log::Write("credentials: " + filePath_.string() + " was readable by others; permissions set to 0600");
        else
            Log::Write("credentials: " + filePath_.string() + " is readable by others and its permissions cannot be fixed");
    }

    auto text = ReadWholeFile(filePath_, &why);
    if (!text) {
        Log::Write("credentials: " + why + "; starting without stored credentials");
        return;
    }
    // With exceptions off, malformed text comes back as a discarded value, which has to be tested
    // first. A missing "entries" counts as an empty store; one that is not an object makes the
    // file invalid.
    json doc = json::parse(*text, nullptr, false);
    const bool shapeOk = !doc.is_discarded() && doc.is_object() && (!doc.contains("entries") || doc["entries"].is_object());
    if (!shapeOk) {
        // With the file backend the next WriteFile would replace the damaged file, so it is moved
        // away first. The memory backend never writes, so there it can stay.
        if (kind_ == Kind::File) {
            auto moved = MoveAside(filePath_, {}, &why);
            Log::Write("credentials: " + filePath_.string() + " is not a valid credentials file; " +
                       (moved ? "moved to " + moved->string() : "could not be moved aside (" + why + ")") +
                       "; starting without stored credentials");
            if (!moved) {
                kind_ = Kind::Memory;  // do not overwrite what we could not keep
                memoryReason_ = "the damaged credentials file could not be moved aside";
            }
        } else {
            Log::Write("credentials: " + filePath_.string() + " is not a valid credentials file; ignored");
        }
        return;
    }
    if (!doc.contains("entries")) return;
    // Accepts the two forms WriteFile produces, a string or an object with "hex". A bad entry is
    // skipped by itself and the others still load.
    for (auto& [key, value] : doc["entries"].items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else if (value.is_object() && value.contains("hex") && value["hex"].is_string()) {
            if (auto raw = FromHex(value["hex"].get<std::string>())) values_[key] = std::move(*raw);
            else Log::Write("credentials: entry \"" + key + "\" has a damaged value; ignored");
        } else {
            Log::Write("credentials: entry \"" + key + "\" has an unexpected kind of value; ignored");
        }
    }
}

bool CredentialStore::WriteFile() {
    json entries = json::object();
    for (const auto& [key, value] : values_) {
        // Keys are our own constants; a value that is not UTF-8 goes as hex so
        // nothing the player typed is lost or altered.
        if (IsValidUtf8(value)) entries[key] = value;
        else entries[key] = json{{"hex", ToHex(value)}};
    }
    const json doc = {{"version", kFileVersion}, {"entries", entries}};
    std::string why;
    // The values are valid UTF-8 or hex by now; the replace handler keeps dump from throwing over
    // a key that is not.
    if (!WriteFileAtomically(filePath_, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n", 0600,
                             &why)) {
        Log::Write("credentials: cannot save (" + why + "); the change is kept for this run only");
        return false;
    }
    return true;
}

std::string CredentialStore::Get(std::string_view key) const {
    if (kind_ == Kind::SecretService) {
        // Each lookup is a round trip to another process; after the first one
        // the answer is served from memory (all writes go through Set).
        if (auto it = values_.find(key); it != values_.end()) return it->second;
        // Already asked for, or removed through Set, and not in values_: the key is known to be
        // absent.
        if (lookedUp_.count(key)) return std::string();
        const std::string k(key);
        std::string out, error;
        // A failed lookup is not recorded in lookedUp_, so the next Get asks the service again.
        if (!SecretService::Lookup(k, profile_, out, error)) {
            Log::Write("credentials: secret service lookup of \"" + k + "\" failed: " + error);
            auto it = values_.find(key);
            return it == values_.end() ? std::string() : it->second;
        }
        lookedUp_.insert(k);
        if (!out.empty()) values_[k] = out;
        return out;
    }
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool CredentialStore::Set(std::string_view key, std::string_view value) {
    // Kept in memory first, so a failing backend still serves this run.
    if (value.empty()) values_.erase(std::string(key));
    else values_[std::string(key)] = std::string(value);
    // Marks the key as settled, so after a removal Get answers with empty text and does not fetch
    // the old value again, even if Clear fails below.
    lookedUp_.insert(std::string(key));

    switch (kind_) {
        case Kind::SecretService: {
            const std::string k(key), v(value), label = "Tumblewick " + k;
            std::string error;
            const bool ok = value.empty() ? SecretService::Clear(k, profile_, error) : SecretService::Store(k, profile_, label, v, error);
            if (!ok) {
                Log::Write("credentials: secret service could not store \"" + k + "\": " + error);
                return false;
            }
            return true;
        }
        case Kind::File:
            return WriteFile();
        case Kind::Memory:
        case Kind::None:
            // False although values_ now has the change, because nothing here outlasts the run.
            return false;
    }
    return false;
}

std::string_view CredentialStore::Backend() const {
    switch (kind_) {
        case Kind::SecretService: return "secret-service";
        case Kind::File: return "private-file";
        case Kind::Memory: return "memory";
        case Kind::None: return "none";
    }
    return "none";
}

}  // namespace tw
