// The reference server over real loopback HTTP, on SQLite and on a private
// PostgreSQL cluster: accounts, coins, counters, referral, lists, version,
// refusals of bad input, and the cloud score records.
#include <set>

#include "AccountStore.h"
#include "ApiHandler.h"
#include "PgCluster.h"
#include "ServerFixture.h"

using namespace server_test;

namespace {

// Runs the server's HTTP interface end to end, once for each database named by the test parameter.
// SetUp takes the test options, points them at a fresh PostgreSQL database when asked, lets Adjust
// change them and only then starts a RunningServer. The tests talk to it over HTTP through s, and
// reach into s->server() where HTTP cannot show or change something: the stored hash, the fixed
// tokens, the clock. Tests count on starting without any accounts, and on 1000 coins for a new
// player. RateLimitedServer reuses the same start with a tighter login limit.
class ServerApi : public testing::TestWithParam<std::string> {
protected:
    // GTEST_SKIP returns from here with s still null; GoogleTest then leaves out the test body, so
    // no test has to check s.
    void SetUp() override {
        tws::ServerOptions o = TestOptions("");
        if (GetParam() == "postgresql") {
            PgCluster* pg = PgCluster::Shared();
            if (!pg) GTEST_SKIP() << PgCluster::whyNot();
            o.db = pg->NewDatabase();
        }
        // Called after the database is chosen and before the server is built from the options. It
        // has to be called from SetUp: in a constructor the virtual call would not reach a derived
        // class.
        Adjust(o);
        s = std::make_unique<RunningServer>(o);
    }
    // Does nothing by default; a derived fixture overrides it to change limits before the server
    // starts.
    virtual void Adjust(tws::ServerOptions&) {}
    std::unique_ptr<RunningServer> s;
};

// Every reply of a whole session, checked for what must never leave the server.
void ExpectNoSecrets(const std::vector<Reply>& replies, const std::string& ownEmail) {
    // The body goes into the failure message, so a leak can be seen in the test output.
    for (const Reply& r : replies) {
        // Encoded Argon2 hashes start with this text, so a hash is found under whatever key it
        // might appear.
        EXPECT_EQ(r.body.find("$argon2"), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find("passwordHash"), std::string::npos) << r.body;
        // The quotes are part of the search, so a message that merely mentions a password does not
        // fail.
        EXPECT_EQ(r.body.find("\"password\""), std::string::npos) << r.body;
        for (const char* other : {"bo@example.test", "cy@example.test"})
            if (ownEmail != other) EXPECT_EQ(r.body.find(other), std::string::npos) << r.body;
    }
}

TEST_P(ServerApi, RegisterLogInAndReadTheProfile) {
    // Registered in mixed case on purpose: the login below uses lower case, and the profile must
    // return the lower-case form.
    Reply reg = s->Register("Asha", "Asha@Example.test", "s3cret");
    ASSERT_EQ(reg.status, 200) << reg.body;
    EXPECT_EQ(reg.Json()["message"], "You are successfull register");
    EXPECT_EQ(reg.Json()["status"], "Success");

    // The e-mail is matched without regard to case.
    Reply login = s->Post("login", {{"email", "asha@example.test"}, {"password", "s3cret"}});
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.Json()["message"], "Authorised User!");
    EXPECT_EQ(login.Json()["status"], "Success");
    const std::string token = login.Json()["token"];
    // Two dots mean three parts. The forged-token test cuts a token at these same dots.
    EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2);

    Reply me = s->Get("me", token);
    ASSERT_EQ(me.status, 200);
    const json j = me.Json();
    EXPECT_EQ(j["message"], "You get successfull user.");
    EXPECT_EQ(j["auth"], true);
    EXPECT_EQ(j["user"]["userName"], "Asha");
    EXPECT_EQ(j["user"]["email"], "asha@example.test");
    EXPECT_EQ(j["user"]["coinId"], 1000);
    // The reward is sent as text although coinId is a number; the referral test likewise compares
    // it with "200", not 200.
    EXPECT_TRUE(j["user"]["refCodeReward"].is_string());
    EXPECT_EQ(j["user"]["refCode"].get<std::string>().size(), 8u);
    EXPECT_FALSE(j["user"].contains("password"));

    // A wrong password and an unknown address must give the same status and message, so that a
    // reply does not tell which addresses have accounts.
    Reply wrong = s->Post("login", {{"email", "asha@example.test"}, {"password", "nope"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.Json()["message"], "Unauthorised Login! Enter valid Credentials");
    Reply unknown = s->Post("login", {{"email", "who@example.test"}, {"password", "s3cret"}});
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(unknown.Json()["message"], "Unauthorised Login! Enter valid Credentials");

    // Only the user name is new; the address is already taken, and that alone must cause the
    // conflict.
    Reply again = s->Register("Asha2", "asha@example.test");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.Json()["message"], "There was a problem registering the user.");
    // Refusals are checked along with successes, since an error text could leak data as well.
    ExpectNoSecrets({reg, login, me, wrong, unknown, again}, "asha@example.test");
}

TEST_P(ServerApi, ProfileTextsComeBackExactlyAsRegistered) {
    // Covers characters that JSON must escape, multi-byte UTF-8, HTML markup that must not be
    // decoded or escaped, and slashes with single quotes.
    const char* names[] = {"quote \" and backslash \\", "Åsa 🎲 Ødegård", "<b>&amp;</b>", "slash / and 'tick'"};
    int n = 0;
    for (const char* name : names) {
        // An address can register only once, so the counter gives each name its own: texts1,
        // texts2 and so on.
        const std::string email = "texts" + std::to_string(++n) + "@example.test";
        ASSERT_EQ(s->Register(name, email).status, 200) << name;
        // Neither Register nor Login is given a password here, so the defaults of the two helpers
        // have to match.
        const Reply me = s->Get("me", s->Login(email));
        ASSERT_EQ(me.status, 200) << name;
        const json j = me.Json();
        ASSERT_TRUE(j.is_object()) << me.body;
        EXPECT_EQ(j["user"]["userName"], name);
        EXPECT_EQ(j["user"]["email"], email);
        // The keys in the order the game's records declare them.
        std::vector<std::string> keys;
        // The default nlohmann::json sorts its keys, which would hide the order sent by the
        // server; ordered_json keeps it.
        const auto ordered = nlohmann::ordered_json::parse(me.body);
        for (auto& [k, v] : ordered["user"].items()) keys.push_back(k);
        // Comparing whole vectors also catches a missing or an additional key, so a new profile
        // field has to be added here in its place.
        EXPECT_EQ(keys, (std::vector<std::string>{"userName", "email", "contactNo", "firstName", "lastName", "coinId",
                                                  "spinCount", "isSpinActive", "isActive", "isConfigured", "loginTime",
                                                  "refCode", "refCodeReward", "gamePlayed", "_id", "Created_date",
                                                  "__v"}));
    }
}

TEST_P(ServerApi, PasswordsAreKeptOnlyAsArgon2idHashes) {
    ASSERT_EQ(s->Register("Hash", "hash@example.test", "correct horse").status, 200);
    int64_t id = 0;
    std::string hash;
    // Reads the hash straight from the store, because no reply may contain it. Both id and hash
    // are filled in by the call.
    ASSERT_TRUE(s->server().store().CredentialsByEmail("hash@example.test", id, hash));
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("correct horse"), std::string::npos);
    EXPECT_TRUE(s->server().api().hasher().Verify(hash, "correct horse"));
    // Only the case of the last letter differs, so this fails if passwords are folded or cut short
    // before hashing.
    EXPECT_FALSE(s->server().api().hasher().Verify(hash, "correct horsE"));
    // Two accounts with the same password get different hashes (own salt).
    ASSERT_EQ(s->Register("Hash2", "hash2@example.test", "correct horse").status, 200);
    std::string hash2;
    // This overwrites id as well; only the two hashes are compared afterwards.
    ASSERT_TRUE(s->server().store().CredentialsByEmail("hash2@example.test", id, hash2));
    EXPECT_NE(hash, hash2);
}

TEST_P(ServerApi, CoinsCountersAndTheirLimits) {
    const std::string t = s->NewPlayer("bo");
    // Reads the balance out of a reply that carries the user record, so a coin change can be
    // checked without a second request.
    auto coins = [&](const Reply& r) { return r.Json()["user"]["coinId"].get<int64_t>(); };
    // The balance is followed through the whole test: 1000 + 250 = 1250, then 1250 - 50 = 1200.
    EXPECT_EQ(coins(s->Post("addCoin", {{"coinId", 250}}, t)), 1250);
    Reply sub = s->Post("subCoin", {{"coinId", 50}}, t);
    EXPECT_EQ(sub.Json()["message"], "You get successfull user.");
    EXPECT_EQ(coins(sub), 1200);
    // Never below zero: refused with a message, nothing changed.
    Reply tooMuch = s->Post("subCoin", {{"coinId", 1201}}, t);
    // 1201 is one coin more than the balance of 1200, the smallest amount that must be refused.
    EXPECT_EQ(tooMuch.status, 400);
    EXPECT_NE(tooMuch.Json()["message"].get<std::string>().find("Not enough coins"), std::string::npos);
    EXPECT_EQ(coins(s->Get("me", t)), 1200);
    // Credits stop at the largest balance instead of wrapping.
    s->Post("addCoin", {{"coinId", 2147483647}}, t);
    // 1200 + 2147483647 would be 2147484847, beyond a signed 32-bit number; the balance must stop
    // at 2147483647.
    EXPECT_EQ(coins(s->Get("me", t)), 2147483647);
    // Adding to a full balance is not an error: the reply still carries the user, with the same
    // amount.
    EXPECT_EQ(coins(s->Post("addCoin", {{"coinId", 5}}, t)), 2147483647);

    // The spin counter: a form body "null", no JSON type.
    Reply spin = Request(s->port(), "POST", "/api/auth/spinUpdate", "null",
                         {{"x-access-token", t}, {"Content-Type", "application/x-www-form-urlencoded"}});
    // The endpoint must accept this body although it is neither an object nor labelled as JSON;
    // the counter goes from 0 to 1.
    EXPECT_EQ(spin.status, 200);
    EXPECT_EQ(spin.Json()["user"]["spinCount"], 1);
    // This endpoint changes data on a GET. It is called twice, so the profile must show 2 below.
    Reply games = s->Get("updateGamePlay", t);
    EXPECT_EQ(games.Json()["message"], "gamePlayedCount successfully updated");
    s->Get("updateGamePlay", t);
    EXPECT_EQ(s->Get("me", t).Json()["user"]["gamePlayed"], 2);
}

TEST_P(ServerApi, ReferralCodeCreditsItsOwnerUntilReset) {
    const std::string inviter = s->NewPlayer("cy");
    // The inviter's code is read from the profile, as it is not known beforehand.
    const std::string code = s->Get("me", inviter).Json()["user"]["refCode"];
    ASSERT_EQ(s->Register("Dee", "dee@example.test", "pw", code).status, 200);
    // Codes are read without regard to case.
    std::string lower = code;
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : lower) c = char(std::tolower((unsigned char)c));
    ASSERT_EQ(s->Register("Eve", "eve@example.test", "pw", lower).status, 200);
    // Two sign-ups with the code, one in each spelling, add up to 200, so each is worth 100 under
    // the test options.
    EXPECT_EQ(s->Get("me", inviter).Json()["user"]["refCodeReward"], "200");
    // The reward goes to the owner of the code; the player who used it gets nothing.
    EXPECT_EQ(s->Get("me", s->Login("dee@example.test")).Json()["user"]["refCodeReward"], "0");

    // The code has eight characters like a real one, so it is refused for being unknown and not
    // for its length.
    Reply unknownCode = s->Register("Fay", "fay@example.test", "pw", "NOSUCHCD");
    EXPECT_EQ(unknownCode.status, 400);
    // The failed login shows that the refused registration left no account behind.
    EXPECT_EQ(s->Post("login", {{"email", "fay@example.test"}, {"password", "pw"}}).status, 401);

    Reply reset = s->Get("resetRefCodeReward", inviter);
    EXPECT_EQ(reset.Json()["message"], "reset successfully refCodeReward");
    EXPECT_EQ(s->Get("me", inviter).Json()["user"]["refCodeReward"], "0");
}

TEST_P(ServerApi, LeaderboardListsTopTwentyByCoinsAndByGamesWithoutEmails) {
    std::vector<std::string> tokens;
    // Creates 22 players, p0 to p21, two more than a list may hold, so the size checks below prove
    // the cut at 20.
    for (int i = 0; i < 22; ++i) tokens.push_back(s->NewPlayer("p" + std::to_string(i)));
    // One player leads by coins and another by games, so a mix-up of the two lists would show in
    // their first rows.
    s->Post("addCoin", {{"coinId", 500}}, tokens[3]);
    for (int k = 0; k < 3; ++k) s->Get("updateGamePlay", tokens[7]);
    Reply lists = s->Get("getT20Records", tokens[0]);
    ASSERT_EQ(lists.status, 200);
    const json j = lists.Json();
    // These are ASSERTs because the lines below index into the lists.
    ASSERT_EQ(j["UserCoins"].size(), 20u);
    ASSERT_EQ(j["gamePlayed"].size(), 20u);
    EXPECT_EQ(j["UserCoins"][0]["UserName"], "p3");
    EXPECT_EQ(j["UserCoins"][0]["coins"], 1500);
    EXPECT_EQ(j["gamePlayed"][0]["UserName"], "p7");
    EXPECT_EQ(j["gamePlayed"][0]["gamePlayed"], 3);
    // The email key stays in every row but must be empty, so a row keeps its shape without giving
    // the address away.
    for (auto& row : j["UserCoins"]) EXPECT_EQ(row["email"], "");
    for (auto& row : j["gamePlayed"]) EXPECT_EQ(row["email"], "");
    // A write shows in the next lists at once.
    s->Post("addCoin", {{"coinId", 900}}, tokens[20]);
    // p20 now has 1000 + 900 = 1900 coins and passes p3 with 1500. The lists were read just
    // before, so an outdated cached copy would still show p3.
    EXPECT_EQ(s->Get("getT20Records", tokens[0]).Json()["UserCoins"][0]["UserName"], "p20");
    EXPECT_EQ(s->Get("getT20Records").status, 403);
}

TEST_P(ServerApi, PublishedVersionAndTheTwoFixedTokens) {
    // Until a version has been published there is nothing to return, which is a 404 and not an
    // empty value.
    EXPECT_EQ(s->Get("getapkVersion").status, 404);
    const std::string admin = s->server().options().adminToken;
    const std::string player = s->NewPlayer("bo");
    // A valid player token gives no right to publish, and neither does a missing token; both get
    // 401 here.
    EXPECT_EQ(s->Post("setapkVersion", {{"apkversion", "1.10"}}, player).status, 401);
    EXPECT_EQ(s->Post("setapkVersion", {{"apkversion", "1.10"}}).status, 401);
    // These are sent with the admin token, so the 400 can only come from the value. The number 1.2
    // is refused because a version must be text.
    for (const json& bad : {json("1..2"), json("v2"), json(1.2), json(""), json(std::string(40, '1'))})
        EXPECT_EQ(s->Post("setapkVersion", {{"apkversion", bad}}, admin).status, 400) << bad.dump();
    ASSERT_EQ(s->Post("setapkVersion", {{"apkversion", "1.10"}}, admin).status, 200);
    Reply v = s->Get("getapkVersion");
    EXPECT_EQ(v.status, 200);
    // The version must stay text: read as a number, 1.10 would turn into 1.1.
    EXPECT_EQ(v.Json()["apkversion"], "1.10");

    // The listing token lists accounts, without their e-mail addresses.
    EXPECT_EQ(s->Get("getAll", player).status, 401);
    // The two fixed tokens are not interchangeable: the admin token may publish a version but not
    // list accounts.
    EXPECT_EQ(s->Get("getAll", admin).status, 401);
    Reply all = s->Get("getAll", s->server().options().listingToken);
    ASSERT_EQ(all.status, 200);
    // Only bo was registered in this test. The size is asserted first because the next check reads
    // element 0.
    ASSERT_EQ(all.Json().size(), 1u);
    EXPECT_EQ(all.Json()[0]["userName"], "bo");
    ExpectNoSecrets({all}, "");
}

TEST_P(ServerApi, BadInputIsRefusedWithAMessageAndNothingIsStored) {
    const std::string t = s->NewPlayer("bo");
    const std::string longText(300, 'x');
    // Each row is one request and the status it must get. Among the coin amounts, 2147483648 is
    // one above the largest amount accepted elsewhere in these tests.
    struct Case {
        const char* what;
        std::string method, endpoint, body;
        int status;
    } cases[] = {
        {"malformed JSON", "POST", "register", "{\"userName\":", 400},
        {"not an object", "POST", "register", "[1,2]", 400},
        {"missing e-mail", "POST", "register", R"({"userName":"x","password":"p"})", 400},
        {"wrong-typed name", "POST", "register", R"({"userName":5,"password":"p","email":"n@e.t"})", 400},
        {"oversized name", "POST", "register", R"({"userName":")" + longText + R"(","password":"p","email":"n@e.t"})", 400},
        {"control character", "POST", "register", "{\"userName\":\"a\\u0001\",\"password\":\"p\",\"email\":\"n@e.t\"}", 400},
        {"not an e-mail", "POST", "register", R"({"userName":"x","password":"p","email":"nobody"})", 400},
        {"login without password", "POST", "login", R"({"email":"bo@example.test"})", 400},
        {"login body not JSON", "POST", "login", "email=bo", 400},
        {"coin as text", "POST", "addCoin", R"({"coinId":"50"})", 400},
        {"coin negative", "POST", "addCoin", R"({"coinId":-50})", 400},
        {"coin fraction", "POST", "addCoin", R"({"coinId":1.5})", 400},
        {"coin too big", "POST", "subCoin", R"({"coinId":2147483648})", 400},
        {"coin missing", "POST", "subCoin", "{}", 400},
        {"unknown endpoint", "GET", "dropTables", "", 404},
        {"wrong method", "GET", "addCoin", "", 405},
        {"wrong method", "POST", "me", "{}", 405},
    };
    for (const Case& c : cases) {
        // register and login go out without a token, the others with a valid one, so no row is
        // refused merely for a missing login.
        const std::string token = (c.endpoint == "register" || c.endpoint == "login") ? "" : t;
        std::map<std::string, std::string> h{{"Content-Type", "application/json"}};
        if (!token.empty()) h["x-access-token"] = token;
        Reply r = Request(s->port(), c.method, "/api/auth/" + c.endpoint, c.body, h);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        // A refusal must still be a JSON object with a message, also for an unknown endpoint or a
        // wrong method.
        EXPECT_TRUE(r.Json().is_object() && r.Json().contains("message")) << c.what << ": " << r.body;
    }
    // SQL-looking text is kept as text.
    const std::string sqlName = "x'); DROP TABLE accounts; --";
    // The quote and bracket would end a string literal in SQL pasted together from text; the name
    // must be stored as plain data.
    ASSERT_EQ(s->Register(sqlName, "sql@example.test").status, 200);
    EXPECT_EQ(s->Get("me", s->Login("sql@example.test")).Json()["user"]["userName"], sqlName);
    // Nothing of the refused requests was stored; the balance is untouched.
    Reply all = s->Get("getAll", s->server().options().listingToken);
    // The two are bo and the account with the SQL-looking name. A refused registration that was
    // stored after all would raise the count.
    EXPECT_EQ(all.Json().size(), 2u);
    // The refused addCoin and subCoin rows used this player's token, so a partly applied one would
    // show here.
    EXPECT_EQ(s->Get("me", t).Json()["user"]["coinId"], 1000);

    // A body over the limit, a request that is not HTTP: refused, and the server goes on.
    Reply big = s->Post("register", {{"userName", std::string(20000, 'y')}});
    // The name alone has 20000 characters. The answer is 413 and not 400, so size is reported
    // apart from bad content.
    EXPECT_EQ(big.status, 413);
    Reply garbage = Request(s->port(), "", "", "", {}, "\x16\x03\x01 not http at all\r\n\r\n");
    // The last argument is sent as raw bytes in place of a request built from the other arguments.
    EXPECT_EQ(garbage.status, 400);
    EXPECT_EQ(s->Get("me", t).status, 200);
}

TEST_P(ServerApi, UnknownForgedAndExpiredTokensAreRefused) {
    const std::string t = s->NewPlayer("bo");
    auto& api = s->server().api();
    std::string forgedPayload = t;
    {
        // Another account id in the payload, the old signature kept.
        const size_t d1 = t.find('.'), d2 = t.find('.', d1 + 1);
        // Keeps everything up to and including the first dot, puts in a new payload, and goes on
        // from the second dot with the old signature. The expiry lies far ahead, so only the
        // signature can cause the refusal.
        forgedPayload = t.substr(0, d1 + 1) + tws::Base64Url(R"({"id":2,"iat":1,"exp":99999999999})") + t.substr(d2);
    }
    std::string flipped = t;
    // The final character of Base64url text can hold unused bits, so changing it might alter
    // nothing; the third from the end always counts. Picking B when it is already A makes sure it
    // changes.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    const tws::TokenSigner otherKey(tws::TokenSigner::RandomKey(), 3600);
    // Well formed, freshly issued and valid for an hour; only the signing key differs from the
    // server's.
    const std::string foreign = otherKey.Issue(1, tws::TokenSigner::Now());
    struct Case {
        const char* what;
        std::string token;
        int status;
    } cases[] = {
        {"none", "", 403},
        {"unknown text", "hello", 401},
        {"forged payload", forgedPayload, 401},
        {"flipped signature", flipped, 401},
        {"signed by another key", foreign, 401},
        {"very long", std::string(5000, 'a'), 401},
    };
    for (const Case& c : cases) {
        Reply r = s->Get("me", c.token);
        // No token at all gives 403, while a token that is present but not accepted gives 401.
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.Json()["auth"], false) << c.what;
    }
    // The same token expires after its lifetime (the server's clock moved on).
    EXPECT_EQ(s->Get("me", t).status, 200);
    const int64_t start = tws::TokenSigner::Now();
    // Moves the server's clock one second past the token's lifetime: with a lifetime of 3600 it
    // reads start + 3601. Both values are captured by copy, so the function does not depend on
    // this scope.
    api.now = [start, ttl = s->server().options().tokenTtlSeconds] { return start + ttl + 1; };
    Reply expired = s->Get("me", t);
    EXPECT_EQ(expired.status, 401);
    // An expired token is named as such, so this 401 can be told from that of a forged one.
    EXPECT_NE(expired.Json()["message"].get<std::string>().find("expired"), std::string::npos);
    // Puts the real clock back, so nothing later in this server's life sees the shifted time.
    api.now = [] { return tws::TokenSigner::Now(); };
}

TEST_P(ServerApi, CloudRecordsAreWholeJsonDocumentsBehindTheDatabaseSecret) {
    const std::string secret = s->server().options().cloudSecret;
    // The path is made of a base, here players, and the record id followed by .json. The secret
    // goes into the query as auth.
    const std::string path = "/players/1234567890.json";
    const std::string record =
        R"({"fb_Userid":"1234567890","user_name":"Asha","Firbase_token_id":"","image_url":"https://graph.test/1234567890/picture?type=large","logintime":"24/12/2026 03:00:00","score":0,"coin":1500})";
    // Missing: JSON null.
    EXPECT_EQ(Request(s->port(), "GET", path + "?auth=" + secret).body, "null");
    Reply put = Request(s->port(), "PUT", path + "?auth=" + secret, record, {{"Content-Type", "application/json"}});
    ASSERT_EQ(put.status, 200) << put.body;
    Reply got = Request(s->port(), "GET", path + "?auth=" + secret);
    EXPECT_EQ(got.status, 200);
    // Compares raw text, not parsed JSON, because parsing would hide a change in key order or
    // spacing.
    EXPECT_EQ(got.body, record);  // keys in the order written
    // A PUT replaces the whole record.
    Request(s->port(), "PUT", path + "?auth=" + secret, R"({"coin":7})");
    // Had the server merged the two records, the old name and score would still be here.
    EXPECT_EQ(Request(s->port(), "GET", path + "?auth=" + secret).body, R"({"coin":7})");
    // Another base keeps its own records.
    EXPECT_EQ(Request(s->port(), "GET", "/selftest/1234567890.json?auth=" + secret).body, "null");

    // The refused writes all aim at the existing record, so the check after the loop can notice
    // any that got through. In the row with dots, %2F is an encoded slash, so the id would decode
    // to ../1.
    struct Case {
        const char* what;
        std::string method, target, body;
        int status;
    } cases[] = {
        {"no secret", "GET", path, "", 401},
        {"wrong secret", "GET", path + "?auth=guess", "", 401},
        {"wrong secret on write", "PUT", path + "?auth=guess", R"({"coin":1})", 401},
        {"not JSON", "PUT", path + "?auth=" + secret, "coin=1", 400},
        {"not an object", "PUT", path + "?auth=" + secret, "[1]", 400},
        {"dots in the id", "GET", "/players/..%2F1.json?auth=" + secret, "", 400},
        {"no base", "GET", "/1.json?auth=" + secret, "", 404},
        {"delete", "DELETE", path + "?auth=" + secret, "", 405},
    };
    for (const Case& c : cases) EXPECT_EQ(Request(s->port(), c.method, c.target, c.body).status, c.status) << c.what;
    // Still the record of the last accepted PUT: neither the refused writes nor the DELETE touched
    // it.
    EXPECT_EQ(Request(s->port(), "GET", path + "?auth=" + secret).body, R"({"coin":7})");
}

// The parameter doubles as the test's name suffix, so a new value may hold only characters that
// GoogleTest allows in test names.
INSTANTIATE_TEST_SUITE_P(Databases, ServerApi, testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Inherits the server start but not the tests: TEST_P binds a test to the fixture it names, so the
// ServerApi tests do not run again under this limit.
class RateLimitedServer : public ServerApi {
    void Adjust(tws::ServerOptions& o) override {
        // Three attempts in 60 seconds; the test below counts its requests and shifts its clock by
        // these two numbers.
        o.loginLimit = 3;
        o.loginWindowSeconds = 60;
    }
};

TEST_P(RateLimitedServer, LogInAttemptsAreLimitedPerAddress) {
    ASSERT_EQ(s->Register("Asha", "asha@example.test", "pw").status, 200);
    EXPECT_EQ(s->Post("login", {{"email", "asha@example.test"}, {"password", "x"}}).status, 401);
    EXPECT_EQ(s->Post("login", {{"email", "asha@example.test"}, {"password", "y"}}).status, 401);
    // A successful login uses up an attempt too: two failures and this success make three.
    EXPECT_EQ(s->Post("login", {{"email", "asha@example.test"}, {"password", "pw"}}).status, 200);
    // The fourth attempt in the window is refused, even with the right password.
    Reply limited = s->Post("login", {{"email", "asha@example.test"}, {"password", "pw"}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_FALSE(limited.Json()["message"].get<std::string>().empty());
    // Another address has its own allowance; a new window starts afresh.
    auto& api = s->server().api();
    // Handed directly to the API because requests over loopback all share one client address; the
    // last field stands for the caller's address.
    tws::ApiRequest r{"POST", "/api/auth/login", "", R"({"email":"asha@example.test","password":"pw"})", "10.0.0.9"};
    EXPECT_EQ(api.Handle(r).status, 200);
    const int64_t start = tws::TokenSigner::Now();
    // 61 seconds on is just past the 60-second window, which began no later than start, so the
    // count must begin again.
    api.now = [start] { return start + 61; };
    EXPECT_EQ(s->Post("login", {{"email", "asha@example.test"}, {"password", "pw"}}).status, 200);
    api.now = [] { return tws::TokenSigner::Now(); };
}

// Runs on SQLite only, so this test does not need a PostgreSQL installation.
INSTANTIATE_TEST_SUITE_P(Databases, RateLimitedServer, testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
