#include "services/CredentialStore.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "services/DataFiles.h"
#include "platform/Log.h"

namespace tw {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kProbeTimeoutMs = 1000;
constexpr int kFileVersion = 1;

const SecretSchema* Schema() {
    // The profile attribute keeps the credentials of different data
    // directories (a test profile, a second install) apart.
    static const SecretSchema* schema =
        secret_schema_new("app.tumblewick.Credential", SECRET_SCHEMA_NONE, "key", SECRET_SCHEMA_ATTRIBUTE_STRING,
                          "profile", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return schema;
}

std::string TakeError(GError*& error) {
    std::string text = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

bool BusCallReturnsTrue(GDBusConnection* bus, const char* method, const char* name) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs,
                                                  nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    gboolean value = FALSE;
    g_variant_get(reply, "(b)", &value);
    g_variant_unref(reply);
    return value;
}

bool NameIsActivatable(GDBusConnection* bus, const char* name) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs,
                                                  nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    GVariantIter* iter = nullptr;
    const gchar* each = nullptr;
    g_variant_get(reply, "(as)", &iter);
    while (g_variant_iter_loop(iter, "&s", &each))
        if (std::string_view(each) == name) found = true;
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return found;
}

// One quick question to the session bus: is there a secret service? Without a
// session bus address we do not try at all, so nothing gets auto-launched.
bool SecretServiceAnswers() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        if (!runtime || !*runtime || !fs::exists(fs::path(runtime) / "bus", ec)) return false;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    const char* name = "org.freedesktop.secrets";
    const bool answers = BusCallReturnsTrue(bus, "NameHasOwner", name) || NameIsActivatable(bus, name);
    g_object_unref(bus);
    return answers;
}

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
        if (i + size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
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
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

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
    profile_ = (ec ? dataDir : absolute).lexically_normal().string();

    if (!dataDir.empty()) {
        // A write killed half-way leaves its temporary file, token and all.
        if (const int n = RemoveStaleTemporaries(dataDir / kFileName))
            Log::Write("credentials: removed " + std::to_string(n) + " unfinished temporary file" + (n == 1 ? "" : "s") +
                       " of an interrupted write");
    }
    if (dataDir.empty()) {
        kind_ = Kind::Memory;  // nowhere to keep a file, and no profile to file secrets under
    } else if (mode == Mode::Auto && SecretServiceAnswers()) {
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

void CredentialStore::OpenFile(const fs::path& dataDir) {
    filePath_ = dataDir / kFileName;
    std::string why;
    kind_ = DirectoryIsWritable(dataDir, &why) ? Kind::File : Kind::Memory;
    if (kind_ == Kind::Memory) memoryReason_ = why;

    std::error_code ec;
    if (!fs::exists(filePath_, ec)) return;

    struct stat st {};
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
    json doc = json::parse(*text, nullptr, false);
    const bool shapeOk = !doc.is_discarded() && doc.is_object() && (!doc.contains("entries") || doc["entries"].is_object());
    if (!shapeOk) {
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
        if (lookedUp_.count(key)) return std::string();
        GError* error = nullptr;
        const std::string k(key);
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key", k.c_str(), "profile",
                                                   profile_.c_str(), nullptr);
        if (error) {
            Log::Write("credentials: secret service lookup of \"" + k + "\" failed: " + TakeError(error));
            auto it = values_.find(key);
            return it == values_.end() ? std::string() : it->second;
        }
        std::string out = found ? found : "";
        if (found) secret_password_free(found);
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
    lookedUp_.insert(std::string(key));

    switch (kind_) {
        case Kind::SecretService: {
            GError* error = nullptr;
            const std::string k(key), v(value), label = "Tumblewick " + k;
            if (value.empty())
                secret_password_clear_sync(Schema(), nullptr, &error, "key", k.c_str(), "profile", profile_.c_str(),
                                           nullptr);
            else
                secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), v.c_str(), nullptr,
                                           &error, "key", k.c_str(), "profile", profile_.c_str(), nullptr);
            if (error) {
                Log::Write("credentials: secret service could not store \"" + k + "\": " + TakeError(error));
                return false;
            }
            return true;
        }
        case Kind::File:
            return WriteFile();
        case Kind::Memory:
        case Kind::None:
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
