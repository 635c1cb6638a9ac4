// The reply decoding rules, the address rule and the version order as tables.
#include <gtest/gtest.h>

#include "online/backend/BackendAddress.h"
#include "online/backend/BackendRecords.h"
#include "online/backend/VersionNumber.h"

using namespace tw::backend;

namespace {

// Feeds literal text to the backend's conversion functions and checks what comes out: JSON replies
// into records, request records into JSON, a base address into its normal form, and dotted
// versions into an order. Tables pair an input with the expected verdict, and a loop walks the
// rows, labelling a failure with the row's own text. The reply and address tables also demand a
// non-empty explanation for each refused input. The tests share no state, so their order does not
// matter.
TEST(ReplyDecoding, RulesOfEveryRecord) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    } auth[] = {
        {"complete", R"({"auth":true,"message":"m","user":{"userName":"A","coinId":5,"refCodeReward":"50","Created_date":"2026-01-02T03:04:05.000Z"}})", true},
        {"extra keys ignored", R"({"auth":true,"message":"m","extra":[1,{"x":2}],"user":{"unknown":null}})", true},
        {"missing keys left empty", R"({})", true},
        {"text may be null", R"({"message":null,"user":{"userName":null,"refCodeReward":null}})", true},
        {"refCodeReward as a number fails", R"({"auth":true,"message":"m","user":{"refCodeReward":50}})", false},
        {"integer as text fails", R"({"user":{"coinId":"5"}})", false},
        {"integer as fraction fails", R"({"user":{"coinId":5.5}})", false},
        {"boolean as number fails", R"({"auth":1})", false},
        {"text as number fails", R"({"message":5})", false},
        {"date not a date fails", R"({"user":{"Created_date":"yesterday"}})", false},
        {"user not an object fails", R"({"user":[1]})", false},
        {"not JSON fails", "<html>502</html>", false},
        {"array fails", "[]", false},
        {"empty fails", "", false},
        {"cut short fails", R"({"auth":true,"mess)", false},
    };
    // The record and the error text are made anew for each row. With one shared error string, text
    // left by an earlier refusal could satisfy the non-empty check of a later one.
    for (const Case& c : auth) {
        AuthRes r;
        std::string error;
        EXPECT_EQ(Decode(c.text, r, error), c.ok) << c.what << ": " << error;
        if (!c.ok) EXPECT_FALSE(error.empty()) << c.what;
    }
    // From here one record and one error string serve several calls, so these checks also cover
    // what Decode does with a record that is already filled.
    AuthRes r;
    std::string error;
    ASSERT_TRUE(Decode(R"({"auth":true,"message":"You get successfull user.","user":{"userName":"A","coinId":5,"refCodeReward":"50","isActive":true}})", r, error));
    ASSERT_TRUE(r.user);
    EXPECT_EQ(r.user->userName, "A");
    EXPECT_EQ(r.user->coinId, 5);
    EXPECT_EQ(r.user->refCodeReward, "50");
    EXPECT_TRUE(r.user->isActive);
    // The key is absent from the text above, so the flag must read false.
    EXPECT_FALSE(r.user->isSpinActive);
    // The record still holds user "A" from the call before. Decode has to clear it, or a reply
    // without a user would seem to carry the previous one.
    ASSERT_TRUE(Decode(R"({"auth":true})", r, error));
    EXPECT_FALSE(r.user);  // no user record: not a successful reply
    // A user object makes a user record even when its only key is null; the null leaves
    // refCodeReward unset.
    ASSERT_TRUE(Decode(R"({"user":{"refCodeReward":null}})", r, error));
    EXPECT_FALSE(r.user->refCodeReward);

    LoginRes l;
    EXPECT_TRUE(Decode(R"({"code":200,"status":"Success","message":"Authorised User!","auth":true,"token":"t"})", l, error));
    EXPECT_EQ(l.token, "t");
    EXPECT_FALSE(Decode(R"({"code":"200"})", l, error));
    RegRes g;
    // The user list takes elements of mixed kinds and counts the null too, which gives 3. An
    // object in place of the list is refused.
    EXPECT_TRUE(Decode(R"({"status":"Success","userId":{"any":1},"user":[1,"two",null]})", g, error));
    EXPECT_EQ(g.user.size(), 3u);
    EXPECT_FALSE(Decode(R"({"user":{"a":1}})", g, error));
    LeaderboardRes b;
    EXPECT_TRUE(Decode(R"({"UserCoins":[{"UserName":null,"coins":3,"email":""}],"gamePlayed":[]})", b, error));
    // Unlike refCodeReward above, a null name here becomes empty text.
    EXPECT_EQ(b.UserCoins.at(0).UserName, "");
    // One wrong type inside a list element refuses the whole reply, not just that element.
    EXPECT_FALSE(Decode(R"({"UserCoins":[{"coins":"3"}]})", b, error));
    EXPECT_FALSE(Decode(R"({"gamePlayed":[7]})", b, error));
    ApkversionClass v;
    EXPECT_TRUE(Decode(R"({"apkversion":"1.2","_id":"x"})", v, error));
    EXPECT_EQ(v.apkversion, "1.2");
    // The version has to arrive as text: as a JSON number, 1.10 and 1.1 would be the same value.
    EXPECT_FALSE(Decode(R"({"apkversion":1.2})", v, error));
}

// Whole strings are compared, so the order of the keys, the lack of spaces, the escaped quotes and
// the sending of an empty refCode are all fixed here. Changing the order of the written keys
// breaks this test even though the JSON would mean the same.
TEST(RequestEncoding, CompactKeysInOrder) {
    EXPECT_EQ(Encode(RegData{"u", "p", "e", "c", "f", "l", ""}),
              R"({"userName":"u","password":"p","email":"e","contactNo":"c","firstName":"f","lastName":"l","refCode":""})");
    EXPECT_EQ(Encode(LoginData{"a@b.c", "pw \"x\""}), R"({"email":"a@b.c","password":"pw \"x\""})");
    EXPECT_EQ(Encode(CoinIdClass{50}), R"({"coinId":50})");
}

TEST(BackendAddress, PlainHttpOnlyForThisMachine) {
    struct Case {
        std::string address;
        bool ok;
        std::string normalized;
    } cases[] = {
        {"https://accounts.example.org", true, "https://accounts.example.org"},
        {"https://accounts.example.org:8443/", true, "https://accounts.example.org:8443"},
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080"},
        {"http://127.8.9.10:1", true, "http://127.8.9.10:1"},
        {"http://localhost:9", true, "http://localhost:9"},
        {"http://[::1]:9", true, "http://[::1]:9"},
        {"http://accounts.example.org", false, ""},
        {"http://10.0.0.2:8080", false, ""},
        {"http://127.0.0.1.example.org", false, ""},
        {"ftp://accounts.example.org", false, ""},
        {"accounts.example.org", false, ""},
        {"https://accounts.example.org/api", false, ""},
        {"https://user:pw@accounts.example.org", false, ""},
        {"https://", false, ""},
    };
    for (const Case& c : cases) {
        std::string normalized, problem;
        EXPECT_EQ(CheckBaseAddress(c.address, normalized, problem), c.ok) << c.address << ": " << problem;
        if (c.ok) EXPECT_EQ(normalized, c.normalized) << c.address;
        else EXPECT_FALSE(problem.empty()) << c.address;
    }
}

// Parts compare as whole numbers, so 1.10 is above 1.9 because 10 > 9, where text order would say
// the opposite. A missing part counts as zero, which makes 1.2.0 equal to 1.2.
TEST(VersionOrder, DottedNumbersPartByPart) {
    struct Case {
        const char* published;
        const char* running;
        int order;  // published against running
    } cases[] = {
        {"1.3", "1.2", 1},   {"1.2", "1.2", 0},   {"1.10", "1.9", 1}, {"1.9", "1.10", -1},
        {"2", "1.99.99", 1}, {"1.2.0", "1.2", 0}, {"1.2.1", "1.2", 1}, {"01.2", "1.2", 0},
    };
    for (const Case& c : cases) {
        auto a = VersionNumber::Parse(c.published), b = VersionNumber::Parse(c.running);
        // Both must have parsed before the next line dereferences them.
        ASSERT_TRUE(a && b) << c.published << " " << c.running;
        EXPECT_EQ(a->Compare(*b), c.order) << c.published << " vs " << c.running;
    }
    for (const char* bad : {"", "v1.2", "1..2", "1.", ".1", "1.2-beta", "1,2", "1.2.x"})
        EXPECT_FALSE(VersionNumber::Parse(bad)) << bad;
}

}  // namespace
