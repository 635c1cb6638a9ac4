// The cloud copy of the wallet against the reference server's record paths:
// when records are written, one read and one write per launch, the missing
// record, the late read that must not win, and a wrong secret.
#include "OnlineFixture.h"
#include "online/cloud/PlayerScores_SendToFirebase.h"
#include "online/cloud/UserClass.h"
#include "AccountStore.h"
#include "server/ServerFixture.h"
#include "services/DataStorage.h"

using namespace online_test;

namespace {

constexpr const char* kSecret = "cloud-secret-for-tests";

// Runs the server for one test and looks into its store directly. Create it before the session:
// locals are destroyed in reverse order, so the server then outlives the client that talks to it.
struct Reference {
    server_test::RunningServer server;

    json Settings(const std::string& secret = kSecret) {
        // The address ends in a slash because the client only appends the id and ".json" to it.
        return json{{"cloud_database_url", server.server().BaseUrl() + "/cloud/"}, {"cloud_database_secret", secret}};
    }
    // The stored record, or "" when there is none.
    std::string Record(const std::string& id) {
        // A failing store and a missing record would both come back as "". The flag tells them
        // apart, so a store error fails the test instead of passing for "no record".
        bool failed = false;
        auto rec = server.server().store().Record("cloud", id, failed);
        EXPECT_FALSE(failed);
        return rec ? *rec : "";
    }
    // Seeds over HTTP, through the same path and secret check that the game's writes meet.
    // ASSERT_EQ only leaves this helper: after a refused seed the test is marked as failed but its
    // body still runs on.
    void Put(const std::string& id, int coin) {
        const auto r = server_test::Request(server.port(), "PUT", "/cloud/" + id + ".json?auth=" + kSecret,
                                            UserClass{id, "Noor", "", "", "", 0, coin}.ToJson());
        ASSERT_EQ(r.status, 200) << r.body;
    }
};

json Player(int fbLogin, int coins) {
    return json{{"FBLogin", fbLogin}, {"fb_Userid", "10001"}, {"User_Name_String", "Noor"}, {"coins", coins}};
}

size_t Count(const json& requests, const std::string& method) {
    size_t n = 0;
    for (auto& r : requests) n += r["method"] == method ? 1 : 0;
    return n;
}

// The same payout is made with FBLogin 0 and 1. For the guest the list of requests must be empty
// as well, which shows that nothing was tried, not merely that nothing was stored.
TEST(CloudOnTheReferenceServer, WalletWritesMakeARecordOnlyForAFacebookPlayer) {
    for (int fbLogin : {0, 1}) {
        SCOPED_TRACE(fbLogin);
        Reference ref;
        OnlineSession s(ref.Settings());
        s->Step(0.2);
        s.SetPrefs(Player(fbLogin, 1000));
        DataStorage::SetCoin(3300);
        s.Settle(50);
        if (fbLogin == 1) {
            ASSERT_TRUE(s.StepUntil([&] { return !ref.Record("10001").empty(); }));
            EXPECT_EQ(json::parse(ref.Record("10001"))["coin"], 3300);
        } else {
            EXPECT_EQ(ref.Record("10001"), "");
            EXPECT_TRUE(s.CloudRequests().empty());
        }
    }
}

// Here the preferences are there from the start, so the launch itself sends the read; no test code
// calls GetData. The record's 5150 replaces the local 1000 and is written back once, which makes
// two finished requests.
TEST(CloudOnTheReferenceServer, ALaunchReadsTheRecordOnceAndWritesItOnce) {
    Reference ref;
    ref.Put("10001", 5150);
    OnlineSession s(ref.Settings(), Player(1, 1000));
    ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 2; }));
    // Three more seconds of frames give a repeated read or write the chance to appear before the
    // requests are counted.
    s->Step(3);
    s.Settle();
    const json reqs = s.CloudRequests();
    EXPECT_EQ(Count(reqs, "GET"), 1u);
    EXPECT_EQ(Count(reqs, "PUT"), 1u);
    for (auto& r : reqs) EXPECT_EQ(r["status"], 200);
    EXPECT_EQ(s->Prefs()["coins"], 5150);
    EXPECT_EQ(json::parse(ref.Record("10001"))["coin"], 5150);
}

// The launch read finds nothing and the local 2750 becomes the record. The wallet is checked too,
// since a missing record must not be read as a balance of 0.
TEST(CloudOnTheReferenceServer, AMissingRecordIsCreatedFromTheWallet) {
    Reference ref;
    OnlineSession s(ref.Settings(), Player(1, 2750));
    ASSERT_TRUE(s.StepUntil([&] { return !ref.Record("10001").empty(); }));
    EXPECT_EQ(json::parse(ref.Record("10001"))["coin"], 2750);
    EXPECT_EQ(s->Prefs()["coins"], 2750);
}

// The order matters: the read starts with 900 in the wallet, then the payout makes it 1900, and no
// frame runs between the two calls. The stored 100 therefore arrives after a newer local write and
// is dropped.
TEST(CloudOnTheReferenceServer, AReadThatLandsAfterAWalletWriteDoesNotWin) {
    Reference ref;
    ref.Put("10001", 100);
    OnlineSession s(ref.Settings());
    s->Step(0.2);
    s.SetPrefs(Player(1, 900));
    PlayerScores_SendToFirebase::instance->GetData("10001");
    // Replies are taken in only on frames: this payout is written before the read lands.
    DataStorage::SetCoin(1900);
    ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 3; }));
    s.Settle();
    EXPECT_EQ(s->Prefs()["coins"], 1900);
    EXPECT_EQ(json::parse(ref.Record("10001"))["coin"], 1900);
}

// The launch read is refused first, and the payout then adds the second request. Both get 401, so
// the wallet moves to 1250 while the record keeps its 4000.
TEST(CloudOnTheReferenceServer, AWrongSecretIsRefused) {
    Reference ref;
    ref.Put("10001", 4000);
    OnlineSession s(ref.Settings("not-the-secret"), Player(1, 1200));
    ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 1; }));
    DataStorage::SetCoin(1250);
    ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 2; }));
    for (auto& r : s.CloudRequests()) EXPECT_EQ(r["status"], 401);
    EXPECT_EQ(s->Prefs()["coins"], 1250);
    EXPECT_EQ(json::parse(ref.Record("10001"))["coin"], 4000);
    for (const auto& line : s.AllLog()) EXPECT_EQ(line.find("not-the-secret"), std::string::npos) << line;
}

}  // namespace
