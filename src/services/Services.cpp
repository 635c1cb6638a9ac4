/*
 * Holds the shared service pointers and forwards each Prefs call to the store in
 * `Services::prefs`, or to a memory-only store while that pointer is null. The choice is made anew
 * on every call, so setting the pointer redirects later calls at once, but nothing written to the
 * fallback is carried over.
 */
#include "services/Services.h"

#include "services/PreferencesStore.h"

namespace tw {

PreferencesStore* Services::prefs = nullptr;
ServiceSettings* Services::settings = nullptr;
AudioDevice* Services::audio = nullptr;
HttpClient* Services::http = nullptr;
std::map<std::string, uint32_t> Services::clips;

namespace {
// Before the application opens the real store (unit tests of single pieces),
// preferences live in memory.
PreferencesStore& Store() {
    if (Services::prefs) return *Services::prefs;
    static PreferencesStore memory;
    static bool opened = false;
    if (!opened) {
        memory.Open("", CredentialStore::Mode::FileOnly);
        opened = true;
    }
    return memory;
}
}  // namespace

int Prefs::GetInt(std::string_view key, int def) { return Store().GetInt(key, def); }
// The store's success flag is dropped here and in SetString.
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view def) { return Store().GetString(key, def); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::Save() { Store().Flush(); }

}  // namespace tw
