/*
 * Fills one slot per setting from a JSON object and then from the environment, and answers queries
 * from those slots. Load reads the file and hands its text to LoadFromText, which resets the
 * state, takes the file's values, lets the environment override them and logs a summary. Get,
 * Require and GetList read only the slots, so a later change to the file or environment shows only
 * after another load. The settings table ties each enum value to its names and is indexed by that
 * value.
 */
#include "services/ServiceSettings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "services/DataFiles.h"
#include "platform/Log.h"

namespace tw {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct SettingInfo {
    Setting key;
    std::string_view fileKey;
    std::string_view envName;
    bool secret;
};

// Row order is part of the contract, because lookups use the enum value as the index:
// TestDatabaseUrl is 4, so it must be the fifth row. A new setting needs its row at the matching
// place.
constexpr std::array<SettingInfo, kSettingCount> kSettings = {{
    {Setting::BackendUrl, "backend_url", "TUMBLEWICK_BACKEND_URL", false},
    {Setting::BackendToken, "backend_token", "TUMBLEWICK_BACKEND_TOKEN", true},
    {Setting::GraphApiHost, "graph_api_host", "TUMBLEWICK_GRAPH_API_HOST", false},
    {Setting::CloudDatabaseUrl, "cloud_database_url", "TUMBLEWICK_CLOUD_DB_URL", false},
    {Setting::TestDatabaseUrl, "test_database_url", "TUMBLEWICK_TEST_DB_URL", false},
    {Setting::PingAddress, "ping_address", "TUMBLEWICK_PING_ADDRESS", false},
    {Setting::BannerAdUnit, "banner_ad_unit", "TUMBLEWICK_BANNER_AD_UNIT", false},
    {Setting::InterstitialAdUnit, "interstitial_ad_unit", "TUMBLEWICK_INTERSTITIAL_AD_UNIT", false},
    {Setting::RewardedAdUnit, "rewarded_ad_unit", "TUMBLEWICK_REWARDED_AD_UNIT", false},
    {Setting::AdTestDevices, "ad_test_devices", "TUMBLEWICK_AD_TEST_DEVICES", false},
    {Setting::AdKeyword, "ad_keyword", "TUMBLEWICK_AD_KEYWORD", false},
    {Setting::StoreListingUrl, "store_listing_url", "TUMBLEWICK_STORE_URL", false},
    {Setting::FeedbackEmail, "feedback_email", "TUMBLEWICK_FEEDBACK_EMAIL", false},
    {Setting::AppIdentifier, "app_id", "TUMBLEWICK_APP_ID", false},
    {Setting::CloudDatabaseSecret, "cloud_database_secret", "TUMBLEWICK_CLOUD_DB_SECRET", true},
    {Setting::FacebookAppId, "facebook_app_id", "TUMBLEWICK_FACEBOOK_APP_ID", false},
    {Setting::FacebookClientToken, "facebook_client_token", "TUMBLEWICK_FACEBOOK_CLIENT_TOKEN", true},
}};

// Also catches a forgotten row: with 16 rows for 17 settings the last element is zero-filled, its
// key reads as 0 instead of 16, and the build stops.
constexpr bool TableMatchesEnum() {
    for (size_t i = 0; i < kSettings.size(); ++i)
        if (size_t(kSettings[i].key) != i) return false;
    return true;
}
static_assert(TableMatchesEnum(), "settings table must follow the order of Setting");

// Strips only the ends, so inner spaces stay and an all-blank text becomes empty. The fixed
// character list keeps the result independent of the locale.
std::string Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::string_view ServiceSettings::FileKey(Setting key) { return kSettings[size_t(key)].fileKey; }
std::string_view ServiceSettings::EnvName(Setting key) { return kSettings[size_t(key)].envName; }
bool ServiceSettings::IsSecret(Setting key) { return kSettings[size_t(key)].secret; }

void ServiceSettings::Load(const fs::path& dataDir) {
    const fs::path file = dataDir / kFileName;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        // An empty object still goes through the full load, so old values are cleared, the
        // environment is applied and the summary is written.
        LoadFromText("{}", "");
        return;
    }
    std::string why;
    auto text = ReadWholeFile(file, &why);
    if (!text) {
        Log::Write("settings: " + why + "; using the environment only");
        LoadFromText("{}", "");
        return;
    }
    LoadFromText(*text, file.string());
}

void ServiceSettings::LoadFromText(std::string_view text, std::string_view origin) {
    // A reload starts from nothing: keys gone from the new text become unset, and Require may
    // report each missing key once more.
    slots_ = {};
    reportedOff_ = {};
    // Without exceptions a syntax error gives a discarded value. That, or a top level that is not
    // an object, is replaced by an empty object below so the environment still applies.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Left as it is: the player or a deploy script may want to fix it by hand.
        Log::Write("settings: " + std::string(origin.empty() ? "settings text" : origin) +
                   " is not a JSON object of texts; ignoring it (file left unchanged)");
        doc = json::object();
    }
    for (auto& [name, value] : doc.items()) {
        const SettingInfo* info = nullptr;
        for (const auto& each : kSettings)
            if (each.fileKey == name) info = &each;
        if (!info) {
            Log::Write("settings: unknown key \"" + name + "\" ignored");
            continue;
        }
        // The slot changes only once a value is accepted; the `continue` paths below leave it
        // Unset, ready for the environment.
        Slot& slot = slots_[size_t(info->key)];
        if (value.is_string()) {
            slot.value = Trim(value.get<std::string>());
        } else if (value.is_array() && info->key == Setting::AdTestDevices) {
            // Joins the array into the comma form that GetList splits: ["a1", " b2 "] becomes
            // "a1,b2". One item that is not a text rejects the whole list, and an item containing
            // a comma would later read as two.
            std::string joined;
            bool allTexts = true;
            for (const auto& item : value) {
                if (!item.is_string()) {
                    allTexts = false;
                    break;
                }
                if (!joined.empty()) joined += ',';
                joined += Trim(item.get<std::string>());
            }
            if (!allTexts) {
                Log::Write("settings: \"" + name + "\" must be a list of texts; ignored");
                continue;
            }
            slot.value = std::move(joined);
        } else if (value.is_null()) {
            continue;
        } else {
            // Names the key but not the value, which could be a secret of the wrong type.
            Log::Write("settings: \"" + name + "\" must be a text; ignored");
            continue;
        }
        // An empty text also gets here, so SourceOf can say File while Get returns nullopt.
        slot.source = Source::File;
    }
    // Must follow the file loop, since the later assignment wins, and precede the summary, which
    // reports the final sources.
    ApplyEnvironment();
    LogSummary(origin);
}

void ServiceSettings::ApplyEnvironment() {
    for (const auto& info : kSettings) {
        // getenv needs a null-terminated string, which a string_view does not promise, hence the
        // copy.
        const std::string env(info.envName);
        if (const char* value = std::getenv(env.c_str())) {
            // Only an unset variable gives null and keeps the file's value; a blank one stores an
            // empty text and so hides it.
            slots_[size_t(info.key)] = {Trim(value), Source::Environment};
        }
    }
}

void ServiceSettings::LogSummary(std::string_view origin) const {
    std::string fromFile, fromEnv;
    for (const auto& info : kSettings) {
        const Slot& slot = slots_[size_t(info.key)];
        // A setting emptied by the environment appears in neither list, just like one that was not
        // set.
        if (slot.value.empty()) continue;
        std::string& list = slot.source == Source::Environment ? fromEnv : fromFile;
        if (!list.empty()) list += ", ";
        list += info.fileKey;
    }
    std::string line = "settings: ";
    if (fromFile.empty() && fromEnv.empty()) line += "no outside services configured";
    if (!fromFile.empty()) line += "from " + std::string(origin.empty() ? "file" : origin) + ": " + fromFile;
    if (!fromEnv.empty()) line += std::string(fromFile.empty() ? "" : "; ") + "from the environment: " + fromEnv;
    Log::Write(line);
}

std::optional<std::string> ServiceSettings::Get(Setting key) const {
    const Slot& slot = slots_[size_t(key)];
    if (slot.value.empty()) return std::nullopt;
    return slot.value;
}

// The reported flag belongs to the key, not the feature: when two features require the same
// missing key, only the first to ask is named in the log.
std::optional<std::string> ServiceSettings::Require(Setting key, std::string_view featureName) const {
    auto value = Get(key);
    if (!value && !reportedOff_[size_t(key)]) {
        reportedOff_[size_t(key)] = true;
        Log::Write(std::string(featureName) + " is off: " + std::string(FileKey(key)) + " is not set (" +
                   std::string(kFileName) + " or " + std::string(EnvName(key)) + ")");
    }
    return value;
}

// For "a1, ,b2" the pieces are "a1", " " and "b2"; the middle one trims to nothing and is dropped,
// leaving two items.
std::vector<std::string> ServiceSettings::GetList(Setting key) const {
    std::vector<std::string> out;
    const std::string& all = slots_[size_t(key)].value;
    size_t start = 0;
    // `<=` admits one last empty piece after a trailing comma or for an empty text. The loop still
    // ends, as the final step sets start to size + 1.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        std::string item = Trim(std::string_view(all).substr(start, comma - start));
        if (!item.empty()) out.push_back(std::move(item));
        start = comma + 1;
    }
    return out;
}

}  // namespace tw
