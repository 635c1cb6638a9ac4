/*
 * Checks how service settings are resolved from a JSON file in a directory and from environment
 * variables, with the environment taking precedence. The fixture first unsets the variable of each
 * listed setting, so a test sees only the file it writes into its temporary directory and the
 * variables it sets itself. A test typically writes the file, calls Load on the directory, then
 * compares Get, GetList, SourceOf or Require with what it expects. Log output is part of the
 * contract: bad input and switched-off features must be reported, and token values must stay out
 * of it.
 */
#include "services/ServiceSettings.h"
#include "ServiceTestSupport.h"

namespace tw::test {
namespace {

// Written out by hand because C++ cannot iterate over an enum; a setting left out would be neither
// cleared by the fixture nor covered by the loops below.
constexpr Setting kAll[] = {
    Setting::BackendUrl,       Setting::BackendToken,      Setting::GraphApiHost,  Setting::CloudDatabaseUrl,
    Setting::TestDatabaseUrl,  Setting::PingAddress,       Setting::BannerAdUnit,  Setting::InterstitialAdUnit,
    Setting::RewardedAdUnit,   Setting::AdTestDevices,     Setting::AdKeyword,     Setting::StoreListingUrl,
    Setting::FeedbackEmail,    Setting::AppIdentifier,     Setting::CloudDatabaseSecret, Setting::FacebookAppId,
    Setting::FacebookClientToken,
};
// Stops the build when the list and the count differ in size. It compares sizes only, so a
// duplicate entry could still hide a missing one.
static_assert(std::size(kAll) == kSettingCount);

// Each test starts with none of our variables in the environment, whatever
// the machine has, and puts them back afterwards.
class ServiceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null value makes ScopedEnv unset the variable. The guards are held by pointer because
        // ScopedEnv cannot be copied or moved.
        for (Setting s : kAll) cleared_.push_back(std::make_unique<ScopedEnv>(std::string(ServiceSettings::EnvName(s)), nullptr));
    }
    // Outlives the guards local to a test body: those go back to the unset state first, then these
    // restore the machine's own values.
    std::vector<std::unique_ptr<ScopedEnv>> cleared_;
    TempDir dir_;
};

TEST_F(ServiceSettingsTest, NothingIsSetWithoutAFileOrEnvironment) {
    LogCapture log;
    ServiceSettings settings;
    settings.Load(dir_.path());
    for (Setting s : kAll) {
        EXPECT_FALSE(settings.Get(s).has_value()) << ServiceSettings::FileKey(s);
        EXPECT_EQ(settings.SourceOf(s), ServiceSettings::Source::Unset);
    }
    EXPECT_EQ(log.CountContaining("no outside services configured"), 1u);
}

TEST_F(ServiceSettingsTest, FileValuesAndEnvironmentOverrides) {
    // Inside the raw string the \n stays a JSON escape, so the email really ends in a space and a
    // newline once parsed, and trimming has to remove both.
    WriteFile(dir_ / ServiceSettings::kFileName, R"({
        "backend_url": "https://file.example",
        "graph_api_host": "https://graph.file.example/",
        "feedback_email": "  mail@file.example \n",
        "app_id": "app.from.file"
    })");
    ScopedEnv backend("TUMBLEWICK_BACKEND_URL", "https://env.example");
    ScopedEnv graph("TUMBLEWICK_GRAPH_API_HOST", "");  // set but empty: switched off for this run
    ScopedEnv ping("TUMBLEWICK_PING_ADDRESS", "192.0.2.7");
    ServiceSettings settings;
    settings.Load(dir_.path());

    struct Expect {
        Setting key;
        std::optional<std::string> value;
        ServiceSettings::Source source;
    };
    // The empty graph variable hides the file's value instead of falling back to it, and its
    // source is still Environment, which tells it apart from a key nobody set.
    const Expect expected[] = {
        {Setting::BackendUrl, "https://env.example", ServiceSettings::Source::Environment},
        {Setting::GraphApiHost, std::nullopt, ServiceSettings::Source::Environment},
        {Setting::PingAddress, "192.0.2.7", ServiceSettings::Source::Environment},
        {Setting::FeedbackEmail, "mail@file.example", ServiceSettings::Source::File},
        {Setting::AppIdentifier, "app.from.file", ServiceSettings::Source::File},
        {Setting::CloudDatabaseUrl, std::nullopt, ServiceSettings::Source::Unset},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(ServiceSettings::FileKey(e.key)));
        EXPECT_EQ(settings.Get(e.key), e.value);
        EXPECT_EQ(settings.SourceOf(e.key), e.source);
    }
}

TEST_F(ServiceSettingsTest, RequireSaysOncePerKeyThatAFeatureIsOff) {
    WriteFile(dir_ / ServiceSettings::kFileName, R"({"backend_url": "https://b.example"})");
    ServiceSettings settings;
    settings.Load(dir_.path());
    // Created after Load because its constructor drains the log, so only the lines from Require
    // are counted.
    LogCapture log;
    EXPECT_EQ(settings.Require(Setting::BackendUrl, "Backend"), "https://b.example");
    // Three calls for one missing key give one line; the banner key adds the second, and the
    // backend key, being set, adds none.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(settings.Require(Setting::CloudDatabaseUrl, "Cloud scores").has_value());
    EXPECT_FALSE(settings.Require(Setting::BannerAdUnit, "Banner ads").has_value());
    const auto lines = log.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Cloud scores is off: cloud_database_url is not set", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Banner ads is off: banner_ad_unit is not set", 0), 0u) << lines[1];
}

TEST_F(ServiceSettingsTest, AMalformedFileIsTreatedAsEmptyAndLeftAlone) {
    // A truncated object, two valid JSON documents that are not objects, and bytes that are not
    // valid UTF-8.
    const char* cases[] = {"{ \"backend_url\": ", "[\"https://x.example\"]", "\"just text\"", "\xff\xfe{}"};
    for (const char* bad : cases) {
        SCOPED_TRACE(bad);
        const fs::path file = dir_ / ServiceSettings::kFileName;
        WriteFile(file, bad);
        LogCapture log;
        ServiceSettings settings;
        settings.Load(dir_.path());
        for (Setting s : kAll) EXPECT_FALSE(settings.Get(s).has_value());
        EXPECT_EQ(log.CountContaining("is not a JSON object"), 1u);
        // Loading must not repair or overwrite the file, so its owner can still correct it by
        // hand.
        EXPECT_EQ(ReadFile(file), bad);
    }
}

TEST_F(ServiceSettingsTest, ValuesOfTheWrongKindAndUnknownKeysAreIgnoredWithALine) {
    // The unknown key ends in the digit one, not a letter. The valid app_id between the bad
    // entries must still load, so one bad entry does not discard the rest.
    WriteFile(dir_ / ServiceSettings::kFileName,
              R"({"backend_url": 42, "app_id": "ok.app", "backend_ur1": "typo", "ad_test_devices": [1, 2]})");
    LogCapture log;
    ServiceSettings settings;
    settings.Load(dir_.path());
    EXPECT_FALSE(settings.Get(Setting::BackendUrl).has_value());
    EXPECT_FALSE(settings.Get(Setting::AdTestDevices).has_value());
    EXPECT_EQ(settings.Get(Setting::AppIdentifier), "ok.app");
    EXPECT_EQ(log.CountContaining("\"backend_url\" must be a text"), 1u);
    EXPECT_EQ(log.CountContaining("unknown key \"backend_ur1\""), 1u);
    EXPECT_EQ(log.CountContaining("\"ad_test_devices\" must be a list of texts"), 1u);
}

TEST_F(ServiceSettingsTest, TestDevicesComeAsAListOrCommaSeparatedText) {
    WriteFile(dir_ / ServiceSettings::kFileName, R"({"ad_test_devices": ["SIMULATOR", " dev-1 "]})");
    ServiceSettings settings;
    settings.Load(dir_.path());
    EXPECT_EQ(settings.GetList(Setting::AdTestDevices), (std::vector<std::string>{"SIMULATOR", "dev-1"}));
    // The text is split at commas, each piece is trimmed and empty pieces are dropped, so four
    // pieces give three devices. They replace the list from the file rather than extending it.
    ScopedEnv env("TUMBLEWICK_AD_TEST_DEVICES", "a, b,,c ");
    settings.Load(dir_.path());
    EXPECT_EQ(settings.GetList(Setting::AdTestDevices), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ServiceSettingsTest, TheTokenValueIsNeverLogged) {
    // Both tokens contain the text Token-Value, so one search at the end covers the file's token
    // and the environment's.
    const std::string fileToken = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.file-Token-Value.cccc";
    const std::string envToken = "dddddddddddddddddddddddddddddddddddd.env-Token-Value.ffff";
    // The first raw string ends with the opening quote of the JSON value and the last one begins
    // with its closing quote.
    WriteFile(dir_ / ServiceSettings::kFileName, R"({"backend_token": ")" + fileToken + R"("})");
    LogCapture log;
    {
        ServiceSettings settings;
        settings.Load(dir_.path());
        EXPECT_EQ(settings.Get(Setting::BackendToken), fileToken);
        ScopedEnv env("TUMBLEWICK_BACKEND_TOKEN", envToken.c_str());
        settings.Load(dir_.path());
        EXPECT_EQ(settings.Get(Setting::BackendToken), envToken);
        settings.Require(Setting::BackendToken, "Listing");
    }
    EXPECT_TRUE(ServiceSettings::IsSecret(Setting::BackendToken));
    EXPECT_TRUE(ServiceSettings::IsSecret(Setting::CloudDatabaseSecret));
    EXPECT_TRUE(ServiceSettings::IsSecret(Setting::FacebookClientToken));
    // Proves that the key's name was logged, so the search below cannot pass merely because
    // nothing was written.
    EXPECT_TRUE(log.AnyContains("backend_token"));
    for (const auto& line : log.All()) {
        EXPECT_EQ(line.find("Token-Value"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace tw::test
