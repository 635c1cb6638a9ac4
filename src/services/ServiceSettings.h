#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Addresses, identifiers and tokens of the outside services. None is compiled
// in: they come from `settings.json` in the data directory (a flat JSON object
// of texts), and each can be overridden by an environment variable. A key
// that is unset, or set to an empty text, turns its feature off.
//
//   Setting               settings.json key      environment variable              what it is
//   BackendUrl            backend_url            TUMBLEWICK_BACKEND_URL            backend base address, "https://host", no trailing slash
//   BackendToken          backend_token          TUMBLEWICK_BACKEND_TOKEN          fixed backend access token (secret: never logged)
//   GraphApiHost          graph_api_host         TUMBLEWICK_GRAPH_API_HOST         social graph API base address, with a trailing slash
//   CloudDatabaseUrl      cloud_database_url     TUMBLEWICK_CLOUD_DB_URL           cloud score database root, ending with "/"
//   TestDatabaseUrl       test_database_url      TUMBLEWICK_TEST_DB_URL            database root used by the self-test component
//   PingAddress           ping_address           TUMBLEWICK_PING_ADDRESS           IPv4 address of a server that answers pings
//   BannerAdUnit          banner_ad_unit         TUMBLEWICK_BANNER_AD_UNIT         banner ad unit id
//   InterstitialAdUnit    interstitial_ad_unit   TUMBLEWICK_INTERSTITIAL_AD_UNIT   interstitial ad unit id
//   RewardedAdUnit        rewarded_ad_unit       TUMBLEWICK_REWARDED_AD_UNIT       rewarded video ad unit id
//   AdTestDevices         ad_test_devices        TUMBLEWICK_AD_TEST_DEVICES        ad test-device ids: comma-separated text, or a JSON array of texts
//   AdKeyword             ad_keyword             TUMBLEWICK_AD_KEYWORD             keyword sent with banner and interstitial requests
//   StoreListingUrl       store_listing_url      TUMBLEWICK_STORE_URL              the app's store listing address (rating, sharing)
//   FeedbackEmail         feedback_email         TUMBLEWICK_FEEDBACK_EMAIL         address that feedback mail goes to
//   AppIdentifier         app_id                 TUMBLEWICK_APP_ID                 the app's package identifier
//   CloudDatabaseSecret   cloud_database_secret  TUMBLEWICK_CLOUD_DB_SECRET        cloud database secret, sent as `auth` (secret: never logged)
//   FacebookAppId         facebook_app_id        TUMBLEWICK_FACEBOOK_APP_ID        Facebook application id (device sign-in)
//   FacebookClientToken   facebook_client_token  TUMBLEWICK_FACEBOOK_CLIENT_TOKEN  Facebook client token of the app (secret: never logged)
//
// An environment variable that is set wins over the file even when empty, so
// a feature can be switched off for one run. Values are trimmed of
// surrounding white space. Main thread only.
enum class Setting {
    BackendUrl,
    BackendToken,
    GraphApiHost,
    CloudDatabaseUrl,
    TestDatabaseUrl,
    PingAddress,
    BannerAdUnit,
    InterstitialAdUnit,
    RewardedAdUnit,
    AdTestDevices,
    AdKeyword,
    StoreListingUrl,
    FeedbackEmail,
    AppIdentifier,
    CloudDatabaseSecret,
    FacebookAppId,
    FacebookClientToken,
};
inline constexpr size_t kSettingCount = size_t(Setting::FacebookClientToken) + 1;

class ServiceSettings {
public:
    enum class Source { Unset, File, Environment };

    static constexpr const char* kFileName = "settings.json";

    // Reads `dataDir/settings.json` (a missing file is simply empty; a
    // malformed one is logged, treated as empty and left alone) and the
    // environment. Writes one summary line naming the keys that are set and
    // where from, never their values.
    void Load(const std::filesystem::path& dataDir);
    // Same from a JSON text, for callers that already hold it.
    void LoadFromText(std::string_view json, std::string_view origin);

    // The value, or nullopt when unset or empty (the feature is off).
    std::optional<std::string> Get(Setting key) const;
    // Get, and when unset writes "<feature> is off: <key> is not set" once per
    // key for the life of this object.
    std::optional<std::string> Require(Setting key, std::string_view featureName) const;
    // AdTestDevices and the like: the comma-separated items, trimmed, empty items dropped.
    std::vector<std::string> GetList(Setting key) const;

    Source SourceOf(Setting key) const { return slots_[size_t(key)].source; }

    static std::string_view FileKey(Setting key);
    static std::string_view EnvName(Setting key);
    static bool IsSecret(Setting key);

private:
    struct Slot {
        std::string value;
        Source source = Source::Unset;
    };
    void ApplyEnvironment();
    void LogSummary(std::string_view origin) const;

    std::array<Slot, kSettingCount> slots_{};
    mutable std::array<bool, kSettingCount> reportedOff_{};
};

}  // namespace tw
