/*
 * Keeps credentials in the desktop's secret service through libsecret, with blocking calls.
 * Answers only probes the session bus, while Lookup, Store and Clear go straight to libsecret
 * without probing first. Those three address an item through one schema and the same two
 * attributes, key and profile, so an item stored under a pair is found and cleared by that pair. A
 * failure returns false with the reason in `error`, and nothing is logged here.
 */
#include "services/SecretService.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace tw {

namespace {

// Limits one bus call, not the whole probe: AnswersOnBus can make two, so about 2000 ms in all
// besides connecting.
constexpr int kProbeTimeoutMs = 1000;

const SecretSchema* Schema() {
    // The profile attribute keeps the credentials of different data
    // directories (a test profile, a second install) apart.
    static const SecretSchema* schema =
        secret_schema_new("app.tumblewick.Credential", SECRET_SCHEMA_NONE, "key", SECRET_SCHEMA_ATTRIBUTE_STRING,
                          "profile", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return schema;
}

// Copies the message before g_clear_error frees it; that call also sets the caller's pointer back
// to null.
std::string TakeError(GError*& error) {
    std::string text = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

// A failed or timed-out call counts as "no". The argument variant is floating, so the call
// consumes it and only the reply is released here.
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
    // Must be a gboolean: GLib writes an int through this pointer, which a C++ bool could not
    // hold.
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
    // "&s" borrows each string from the reply, so none is freed here and the reply must outlive
    // the loop.
    while (g_variant_iter_loop(iter, "&s", &each))
        if (std::string_view(each) == name) found = true;
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return found;
}

bool AnswersOnBus() {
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
    // A service that is not running still counts if the bus can start it on demand; that list is
    // fetched only when the name has no owner.
    const bool answers = BusCallReturnsTrue(bus, "NameHasOwner", name) || NameIsActivatable(bus, name);
    g_object_unref(bus);
    return answers;
}

}  // namespace

bool SecretService::Answers() { return AnswersOnBus(); }

bool SecretService::Lookup(const std::string& key, const std::string& profile, std::string& value,
                           std::string& error) {
    GError* e = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &e, "key", key.c_str(), "profile", profile.c_str(),
                                               nullptr);
    // A missing item returns null without setting an error, so the error, not the result, tells
    // failure from absence.
    if (e) {
        error = TakeError(e);
        return false;
    }
    value = found ? found : "";
    if (found) secret_password_free(found);
    return true;
}

bool SecretService::Store(const std::string& key, const std::string& profile, const std::string& label,
                          const std::string& value, std::string& error) {
    GError* e = nullptr;
    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &e, "key",
                               key.c_str(), "profile", profile.c_str(), nullptr);
    if (e) {
        error = TakeError(e);
        return false;
    }
    return true;
}

bool SecretService::Clear(const std::string& key, const std::string& profile, std::string& error) {
    GError* e = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &e, "key", key.c_str(), "profile", profile.c_str(), nullptr);
    // The call's own result is also false when nothing matched, so only the error is tested and
    // clearing an absent item succeeds.
    if (e) {
        error = TakeError(e);
        return false;
    }
    return true;
}

}  // namespace tw
