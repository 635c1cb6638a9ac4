// The cloud copy of a Facebook player's wallet against an in-test realtime
// database on loopback: the record layout, when it is written, reads into the
// wallet, the missing record, the late read, bad replies and the secret.
#include <regex>

#include "OnlineFixture.h"
#include "online/cloud/PlayerScores_SendToFirebase.h"
#include "online/cloud/UserClass.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"

using namespace online_test;

namespace {

constexpr const char* kSecret = "db-secret-123";

// The secret defaults to the one the test database expects; a test that wants a refusal passes
// another. The graph host is only a prefix here: it comes back in the record's image_url.
json Settings(const CloudServer& db, const std::string& secret = kSecret) {
    return json{{"cloud_database_url", db.Base()}, {"cloud_database_secret", secret},
                {"graph_api_host", "https://graph.example.test/"}};
}

// FBLogin 1 is what lets wallet writes go to the cloud, and the id has to be the "10001" under
// which the tests store and look up records.
json FacebookPlayer(int coins) {
    return json{{"FBLogin", 1}, {"fb_Userid", "10001"}, {"User_Name_String", "Noor"}, {"coins", coins}};
}

// Built with the same codec that the game uses, so a seeded record follows any change of the
// layout. The last two values are score and coin.
std::string Record(const std::string& id, int coin) {
    UserClass u{id, "Noor", "", "", "", 0, coin};
    return u.ToJson();
}

// The whole text is compared, not the parsed object, so a change in key order, spacing or slash
// escaping fails here as well as a changed value.
TEST(CloudRecordCodec, WritesTheKeysInOrder) {
    UserClass u{"42", "Ada", "tok", "https://g/42/picture?type=large", "2026-01-02 03:04:05", 0, 1500};
    EXPECT_EQ(u.ToJson(),
              "{\"fb_Userid\":\"42\",\"user_name\":\"Ada\",\"Firbase_token_id\":\"tok\",\"image_url\":"
              "\"https://g/42/picture?type=large\",\"logintime\":\"2026-01-02 03:04:05\",\"score\":0,\"coin\":1500}");
}

// Three outcomes are kept apart. The bare text null means that there is no record, while
// {"coin":null} is a record with a bad balance. Too large a balance is held at 2147483647, but -5
// is refused rather than raised to 0. A user_name of the wrong type does not spoil a record whose
// coin is good.
TEST(CloudRecordCodec, ReadsRecordsNullAndRefusesBadBalances) {
    using K = UserClassRead::Kind;
    struct Case {
        const char* text;
        K kind;
        int coin;
    } cases[] = {
        {"{\"fb_Userid\":\"1\",\"coin\":250,\"score\":0}", K::Record, 250},
        {"{\"coin\":0}", K::Record, 0},
        {"{\"coin\":99999999999}", K::Record, 2147483647},  // held at the top of the stored range
        {"{\"coin\":2147483647,\"user_name\":7}", K::Record, 2147483647},
        {"null", K::Missing, 0},
        {"{\"coin\":-5}", K::Invalid, 0},
        {"{\"coin\":\"250\"}", K::Invalid, 0},
        {"{\"coin\":12.5}", K::Invalid, 0},
        {"{\"coin\":true}", K::Invalid, 0},
        {"{\"coin\":null}", K::Invalid, 0},
        {"{\"user_name\":\"x\"}", K::Invalid, 0},
        {"[1,2]", K::Invalid, 0},
        {"\"text\"", K::Invalid, 0},
        {"{\"coin\":25", K::Invalid, 0},
        {"", K::Invalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UserClassRead r = UserClass::FromJson(c.text);
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == K::Record) EXPECT_EQ(r.record.coin, c.coin);
        // An Invalid result has to carry a reason, because that text is what the log shows for a
        // bad reply.
        if (c.kind == K::Invalid) EXPECT_FALSE(r.problem.empty());
    }
}

TEST(CloudRecords, WalletWritesReachTheCloudOnlyForAFacebookPlayer) {
    struct Case {
        int fbLogin;
        size_t puts;
    } cases[] = {{1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fbLogin);
        CloudServer db;
        OnlineSession s(Settings(db));
        s->Step(0.2);  // the menu is up; the player signs in below
        // The preferences go in after the launch on purpose. A session that starts with a
        // signed-in Facebook player reads the cloud by itself, and that would break the check
        // below that no GET was sent.
        s.SetPrefs(json{{"FBLogin", c.fbLogin}, {"fb_Userid", "10001"}, {"User_Name_String", "Noor"}});
        GLOBALS::Firbase_token_id = "";
        DataStorage::SetCoin(2500);
        // Checked before Settle: the local wallet changes at once and does not wait for the cloud
        // write.
        EXPECT_EQ(s->Prefs()["coins"], 2500);
        s.Settle();
        ASSERT_EQ(db.Received("PUT").size(), c.puts);
        EXPECT_TRUE(db.Received("GET").empty());
        if (!c.puts) {
            EXPECT_TRUE(s.CloudRequests().empty());
            continue;
        }
        const ServerRequest put = db.Received("PUT")[0];
        EXPECT_EQ(PathOnly(put.path), "/db/10001.json");
        // The secret travels as the auth query parameter, which is why the path is compared
        // through PathOnly and the query separately.
        EXPECT_EQ(QueryValue(put.path, "auth"), kSecret);
        EXPECT_EQ(put.Header("content-type"), "application/json");
        const json body = json::parse(put.body);
        std::vector<std::string> keys;
        for (auto& [k, v] : body.items()) keys.push_back(k);
        // The text keeps the order: look at it directly.
        EXPECT_LT(put.body.find("\"fb_Userid\""), put.body.find("\"user_name\""));
        EXPECT_LT(put.body.find("\"logintime\""), put.body.find("\"coin\""));
        EXPECT_EQ(body["fb_Userid"], "10001");
        EXPECT_EQ(body["user_name"], "Noor");
        EXPECT_EQ(body["Firbase_token_id"], "");  // the push token has not arrived
        EXPECT_EQ(body["image_url"], "https://graph.example.test/10001/picture?type=large");
        EXPECT_TRUE(std::regex_match(body["logintime"].get<std::string>(),
                                     std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
        EXPECT_EQ(body["score"], 0);
        EXPECT_EQ(body["coin"], 2500);
        // The driver lists the write without its secret.
        const json reqs = s.CloudRequests();
        // The driver's list holds the path without its query. The dump is searched as a whole so
        // that the secret cannot turn up in some other field either.
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0]["method"], "PUT");
        EXPECT_EQ(reqs[0]["path"], "/db/10001.json");
        EXPECT_EQ(reqs[0]["status"], 200);
        EXPECT_EQ(reqs.dump().find(kSecret), std::string::npos);
    }
}

// The record's 7300 replaces the local 1000, and storing it goes through the wallet, which sends
// one PUT with the same 7300. The second GetData is dropped because the id was already asked for
// in this run; ForgetReads clears that memory, so the last call sends GET number two.
TEST(CloudRecords, AReadLoadsTheWalletAndWritesItBackOnce) {
    CloudServer db;
    db.Put("10001", Record("10001", 7300));
    OnlineSession s(Settings(db));
    s->Step(0.2);  // the menu is up; the player signs in below
    s.SetPrefs(FacebookPlayer(1000));
    PlayerScores_SendToFirebase::instance->GetData("10001");
    PlayerScores_SendToFirebase::instance->GetData("10001");  // a second ask in the same run reads nothing more
    ASSERT_TRUE(s.StepUntil([&] { return db.Received("PUT").size() == 1; }));
    // Waiting for the first PUT is not enough to prove that there is only one. Settling gives a
    // surplus read or write the time to show up before the counts are taken.
    s.Settle();
    EXPECT_EQ(db.Received("GET").size(), 1u);
    EXPECT_EQ(db.Received("PUT").size(), 1u);
    EXPECT_EQ(s->Prefs()["coins"], 7300);
    EXPECT_EQ(s->Globals()["coins"], 7300);
    EXPECT_EQ(json::parse(db.Record("10001"))["coin"], 7300);
    EXPECT_EQ(s.LogCount("Coin From Firebse DB : 7300"), 1u);
    // After a sign-out the next sign-in reads again.
    PlayerScores_SendToFirebase::instance->ForgetReads();
    PlayerScores_SendToFirebase::instance->GetData("10001");
    ASSERT_TRUE(s.StepUntil([&] { return db.Received("GET").size() == 2; }));
}

// Nothing is stored beforehand, so the read finds no record. That is not a failure: the local 4200
// is sent up as the first record and the wallet itself stays as it was.
TEST(CloudRecords, AMissingRecordIsCreatedFromTheLocalWallet) {
    CloudServer db;
    OnlineSession s(Settings(db));
    s->Step(0.2);  // the menu is up; the player signs in below
    s.SetPrefs(FacebookPlayer(4200));
    PlayerScores_SendToFirebase::instance->GetData("10001");
    ASSERT_TRUE(s.StepUntil([&] { return !db.Record("10001").empty(); }));
    EXPECT_EQ(json::parse(db.Record("10001"))["coin"], 4200);
    EXPECT_EQ(s->Prefs()["coins"], 4200);
    EXPECT_EQ(s.LogCount("no record yet"), 1u);
}

// Three balances are in play: 100 in the cloud, 900 local when the read starts, and 1500 paid out
// while it is under way. The newest local write has to win, so the 100 in the reply is neither
// stored nor logged as taken.
TEST(CloudRecords, ALateReadDoesNotPutAnOlderBalanceBack) {
    CloudServer db;
    db.Put("10001", Record("10001", 100));
    OnlineSession s(Settings(db));
    s->Step(0.2);  // the menu is up; the player signs in below
    s.SetPrefs(FacebookPlayer(900));
    // Reads must be held before GetData is called; otherwise the reply could land before the
    // payout and the test would follow the ordinary read path.
    db.HoldReads();
    PlayerScores_SendToFirebase::instance->GetData("10001");
    // Waiting for the GET to reach the server makes sure that the read really is under way when
    // the payout comes.
    ASSERT_TRUE(s.StepUntil([&] { return db.Received("GET").size() == 1; }));
    // A payout lands while the read is on its way.
    DataStorage::SetCoin(1500);
    db.Release();
    ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 3; }));
    s.Settle();
    EXPECT_EQ(s->Prefs()["coins"], 1500);
    EXPECT_EQ(json::parse(db.Record("10001"))["coin"], 1500);
    // Checking each write, and not just the final record, also catches a stale 100 or 900 that was
    // sent and then overwritten.
    for (const auto& put : db.Received("PUT")) EXPECT_EQ(json::parse(put.body)["coin"], 1500);
    EXPECT_EQ(s.LogCount("Coin From Firebse DB"), 0u);
}

// A reply that cannot be used must not be treated like a missing record. If it were, the local
// 3100 would be sent up over a cloud balance that may be perfectly good, so no PUT is allowed in
// any of these cases.
TEST(CloudRecords, BadRepliesChangeNothing) {
    struct Case {
        const char* what;
        ServerReply reply;
        const char* logged;
    } cases[] = {
        {"text balance", {200, "OK", "application/json", "{\"coin\":\"12\"}"}, "not a whole number"},
        {"negative balance", {200, "OK", "application/json", "{\"coin\":-40}"}, "negative"},
        {"fractional balance", {200, "OK", "application/json", "{\"coin\":4.5}"}, "not a whole number"},
        {"no balance", {200, "OK", "application/json", "{\"user_name\":\"x\"}"}, "no \"coin\""},
        {"not json", {200, "OK", "text/html", "<html>oops</html>"}, "not JSON"},
        {"server error", {500, "Internal Server Error", "application/json", "{}"}, "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloudServer db;
        db.OverrideReads(c.reply);
        OnlineSession s(Settings(db));
        s->Step(0.2);  // the menu is up; the player signs in below
        s.SetPrefs(FacebookPlayer(3100));
        s->Log();
        PlayerScores_SendToFirebase::instance->GetData("10001");
        // Just one request finishes, the read itself. A failed read is not followed by a write or
        // by another try while the test settles.
        ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 1; }));
        s.Settle();
        EXPECT_EQ(s->Prefs()["coins"], 3100);
        EXPECT_TRUE(db.Received("PUT").empty());
        EXPECT_EQ(s.LogCount(c.logged), 1u);
        // Together with the line above, this holds a failure to a single log line that names the
        // cause.
        EXPECT_EQ(s.LogCount("cloud score copy"), 1u);
    }
}

// The read and the write are both sent and both get 401. The local payout to 1300 still counts,
// the cloud keeps its 5000, and the refusal does not undo the wallet.
TEST(CloudRecords, AWrongSecretIsRefusedAndNeverLogged) {
    CloudServer db;  // expects kSecret
    db.Put("10001", Record("10001", 5000));
    OnlineSession s(Settings(db, "wrong-secret-987"));
    s->Step(0.2);  // the menu is up; the player signs in below
    s.SetPrefs(FacebookPlayer(1200));
    PlayerScores_SendToFirebase::instance->GetData("10001");
    DataStorage::SetCoin(1300);
    ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 2; }));
    EXPECT_EQ(s->Prefs()["coins"], 1300);
    EXPECT_EQ(json::parse(db.Record("10001"))["coin"], 5000);
    for (auto& r : s.CloudRequests()) EXPECT_EQ(r["status"], 401);
    // Both secrets are searched for, the wrong one that was sent and the right one, over the whole
    // log of the session.
    for (const auto& line : s.AllLog()) {
        EXPECT_EQ(line.find("wrong-secret-987"), std::string::npos) << line;
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

// Two ways in which a reply never becomes complete: the connection ends too early, or nothing
// comes at all. In both the local 2222 has to stay.
TEST(CloudRecords, AReplyCutOffOrAHostThatNeverAnswersLeavesTheWalletAlone) {
    {
    // The header promises 400 bytes but only the 10 bytes of {"coin":77 follow. Such a reply
    // counts as unread, so the start of a longer number can never be taken for a balance of 77.
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"coin\":77");
    OnlineSession s(json{{"cloud_database_url", cut.Url("/db/")}});
    s->Step(0.2);  // the menu is up; the player signs in below
    s.SetPrefs(FacebookPlayer(2222));
    PlayerScores_SendToFirebase::instance->GetData("10001");
    ASSERT_TRUE(s.StepUntil([&] { return s.DoneCloudRequests() == 1; }));
    EXPECT_EQ(s->Prefs()["coins"], 2222);
    EXPECT_EQ(s.LogCount("could not be read"), 1u);
    }
    // The server takes the request and gives no answer. The read has to wait in the background: a
    // blocking one would stop the frames that Step runs.
    LoopbackServer silent([](const ServerRequest&) { return ServerReply{0, "", "", "", true}; });
    OnlineSession q(json{{"cloud_database_url", silent.Url("/db/")}});
    q->Step(0.2);  // the menu is up; the player signs in below
    q.SetPrefs(FacebookPlayer(2222));
    PlayerScores_SendToFirebase::instance->GetData("10001");
    q->Step(3);  // the menu keeps running meanwhile
    EXPECT_EQ(q->Scene(), "SignUpLoginScene");
    EXPECT_EQ(q->Prefs()["coins"], 2222);
    // Still open after 3 s of game time, so neither success nor failure has been reported yet.
    EXPECT_FALSE(q.CloudRequests()[0]["done"].get<bool>());
}

// The id becomes one segment of the path, as in /db/10001.json. A slash or dots would point to
// another place, an empty id would name no record, and "x?auth=1" would begin the query early.
// Reading and writing both turn such ids down.
TEST(CloudRecords, AnIdThatIsNotAPathSegmentSendsNothing) {
    CloudServer db;
    OnlineSession s(Settings(db));
    s->Step(0.2);  // the menu is up; the player signs in below
    s.SetPrefs(FacebookPlayer(1000));
    for (const char* id : {"../admin", "a/b", "", "1 2", "x?auth=1"}) {
        PlayerScores_SendToFirebase::instance->GetData(id);
        PlayerScores_SendToFirebase::instance->SendData(id, "n", "", 5);
    }
    s.Settle();
    EXPECT_TRUE(db.Received().empty());
    // The driver's list is empty too, so the ids are stopped before a request is even made, not
    // refused by the server.
    EXPECT_TRUE(s.CloudRequests().empty());
}

}  // namespace
