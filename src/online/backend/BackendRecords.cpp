/*
 * Turns request records into JSON text and reply text into records. Each Decode resets its output
 * and `error`, parses the text to an object, then pulls the fields through a Reader. Readers for
 * nested objects write to the same `error` string, so the first failure anywhere silences the
 * later reads and decides the result. A failed Decode can leave `out` partly filled, so callers
 * must check the return value before using it.
 */
#include "online/backend/BackendRecords.h"

#include <cctype>

namespace tw::backend {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// Indent -1 gives one compact line. The replace handler swaps invalid UTF-8 for U+FFFD, where the
// default handler would throw. ordered_json keeps keys in insertion order, while plain json would
// sort them.
std::string Dump(const ojson& j) { return j.dump(-1, ' ', false, ojson::error_handler_t::replace); }

// Field readers over one JSON object; the first failure is kept in `error`.
class Reader {
public:
    // Keeps references to `obj` and `error`, so both must outlive the reader. `error` must be
    // empty on entry: leftover text counts as a failure and turns every read into a no-op.
    Reader(const json& obj, std::string record, std::string& error)
        : obj_(obj), record_(std::move(record)), error_(error) {}

    bool ok() const { return error_.empty(); }

    void Text(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v || v->is_null()) return;
        if (!v->is_string()) return Fail(key, "a text");
        out = v->get<std::string>();
    }
    void OptionalText(const char* key, std::optional<std::string>& out) {
        const json* v = Find(key);
        if (!v || v->is_null()) return;
        if (!v->is_string()) return Fail(key, "a text");
        out = v->get<std::string>();
    }
    // Unlike the text readers, this one has no null check, so an explicit null fails while a
    // missing key keeps the default. 5.0 fails too, because the parser stores it as a float.
    void Int(const char* key, int64_t& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number_integer()) return Fail(key, "a whole number");
        // Values above INT64_MAX are stored as unsigned, and get<int64_t> would wrap them:
        // 9223372036854775808 would come out negative.
        if (v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(INT64_MAX)) return Fail(key, "a whole number in range");
        out = v->get<int64_t>();
    }
    void Bool(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "true or false");
        out = v->get<bool>();
    }
    void DateTime(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v || v->is_null()) return;
        if (!v->is_string() || !LooksLikeDateTime(v->get<std::string>())) return Fail(key, "a date and time");
        out = v->get<std::string>();
    }
    // Returns nullptr for a missing key, a null and a wrong type alike; only the last sets
    // `error`. Callers can therefore skip their loop on nullptr and leave the verdict to ok(). The
    // pointer refers into the parsed document and is valid only as long as that lives.
    const json* Array(const char* key) {
        const json* v = Find(key);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_array()) {
            Fail(key, "an array");
            return nullptr;
        }
        return v;
    }
    const json* Object(const char* key) {
        const json* v = Find(key);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_object()) {
            Fail(key, "an object");
            return nullptr;
        }
        return v;
    }
    const json* Any(const char* key) { return Find(key); }

private:
    // Every reader goes through here, so once a failure is recorded all later keys look absent and
    // their fields keep their defaults.
    const json* Find(const char* key) {
        if (!ok()) return nullptr;
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void Fail(const char* key, const char* what) {
        if (ok()) error_ = record_ + ": \"" + key + "\" must be " + what;
    }
    // 2026-01-31T12:00:00.000Z and the like: a date, then a time.
    static bool LooksLikeDateTime(const std::string& s) {
        // Tests `n` digits from `at`, with its own bounds check before indexing.
        auto digits = [&](size_t at, size_t n) {
            if (at + n > s.size()) return false;
            for (size_t i = at; i < at + n; ++i)
                if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
            return true;
        };
        // The shortest accepted text is 16 characters, such as "2026-01-31T12:00". The length test
        // comes first so that the fixed indexes stay in bounds. Only the shape is checked, not
        // month or hour ranges, and whatever follows the minutes is ignored.
        return s.size() >= 16 && digits(0, 4) && s[4] == '-' && digits(5, 2) && s[7] == '-' && digits(8, 2) &&
               (s[10] == 'T' || s[10] == ' ') && digits(11, 2) && s[13] == ':' && digits(14, 2);
    }

    const json& obj_;
    std::string record_;
    std::string& error_;
};

bool Parse(const std::string& text, const char* record, json& out, std::string& error) {
    // With exceptions turned off, malformed or empty text gives a discarded value, tested next,
    // instead of a throw.
    out = json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = std::string(record) + ": the reply is not JSON";
        return false;
    }
    if (!out.is_object()) {
        error = std::string(record) + ": the reply is not a JSON object";
        return false;
    }
    return true;
}

// Reports under "UserObject" but shares the caller's `error`, so a bad field here also fails the
// enclosing reply.
bool DecodeUser(const json& j, UserObject& u, std::string& error) {
    Reader r(j, "UserObject", error);
    r.Text("userName", u.userName);
    r.Text("password", u.password);
    r.Text("email", u.email);
    r.Text("contactNo", u.contactNo);
    r.Text("firstName", u.firstName);
    r.Text("lastName", u.lastName);
    r.Int("coinId", u.coinId);
    r.Int("spinCount", u.spinCount);
    r.Bool("isSpinActive", u.isSpinActive);
    r.Bool("isActive", u.isActive);
    r.Bool("isConfigured", u.isConfigured);
    r.Text("loginTime", u.loginTime);
    r.Text("refCode", u.refCode);
    r.OptionalText("refCodeReward", u.refCodeReward);
    r.Int("gamePlayed", u.gamePlayed);
    r.Text("_id", u._id);
    r.DateTime("Created_date", u.Created_date);
    r.Int("__v", u.__v);
    return r.ok();
}

}  // namespace

std::string Encode(const RegData& r) {
    return Dump(ojson{{"userName", r.userName},
                      {"password", r.password},
                      {"email", r.email},
                      {"contactNo", r.contactNo},
                      {"firstName", r.firstName},
                      {"lastName", r.lastName},
                      {"refCode", r.refCode}});
}
std::string Encode(const LoginData& r) { return Dump(ojson{{"email", r.email}, {"password", r.password}}); }
std::string Encode(const CoinIdClass& r) { return Dump(ojson{{"coinId", r.coinId}}); }

bool Decode(const std::string& text, LoginRes& out, std::string& error) {
    out = {};
    error.clear();
    json j;
    if (!Parse(text, "LoginRes", j, error)) return false;
    Reader r(j, "LoginRes", error);
    r.Int("code", out.code);
    r.Text("status", out.status);
    r.Text("message", out.message);
    r.Bool("auth", out.auth);
    r.Text("token", out.token);
    return r.ok();
}

bool Decode(const std::string& text, RegRes& out, std::string& error) {
    out = {};
    error.clear();
    json j;
    if (!Parse(text, "RegRes", j, error)) return false;
    Reader r(j, "RegRes", error);
    r.Text("status", out.status);
    r.Bool("auth", out.auth);
    // Copied without a type check. A missing key and an explicit null both leave `userId` null.
    if (const json* v = r.Any("userId")) out.userId = *v;
    r.Text("message", out.message);
    if (const json* a = r.Array("user"))
        for (const json& e : *a) out.user.push_back(e);
    return r.ok();
}

bool Decode(const std::string& text, AuthRes& out, std::string& error) {
    out = {};
    error.clear();
    json j;
    if (!Parse(text, "AuthRes", j, error)) return false;
    Reader r(j, "AuthRes", error);
    r.Bool("auth", out.auth);
    r.Text("message", out.message);
    if (const json* u = r.Object("user")) {
        // Decoded into a local and moved over only on success, so `out.user` never holds a
        // half-read record.
        UserObject user;
        if (!DecodeUser(*u, user, error)) return false;
        out.user = std::move(user);
    }
    return r.ok();
}

bool Decode(const std::string& text, LeaderboardRes& out, std::string& error) {
    out = {};
    error.clear();
    json j;
    if (!Parse(text, "LeaderboardRes", j, error)) return false;
    Reader r(j, "LeaderboardRes", error);
    // If "UserCoins" has the wrong type, this loop is skipped, the "gamePlayed" lookup below
    // returns nullptr as well, and the final ok() reports the failure.
    if (const json* a = r.Array("UserCoins"))
        for (const json& e : *a) {
            if (!e.is_object()) {
                error = "LeaderboardRes: a \"UserCoins\" entry is not an object";
                return false;
            }
            UserCoinData d;
            Reader er(e, "UserCoinData", error);
            er.Text("UserName", d.UserName);
            er.Int("coins", d.coins);
            er.Text("email", d.email);
            // One bad entry fails the whole reply; entries before it are already in `out`. Rows
            // keep the order of the reply.
            if (!er.ok()) return false;
            out.UserCoins.push_back(std::move(d));
        }
    if (const json* a = r.Array("gamePlayed"))
        for (const json& e : *a) {
            if (!e.is_object()) {
                error = "LeaderboardRes: a \"gamePlayed\" entry is not an object";
                return false;
            }
            GamePlayedData d;
            Reader er(e, "GamePlayedData", error);
            er.Text("UserName", d.UserName);
            er.Int("gamePlayed", d.gamePlayed);
            er.Text("email", d.email);
            if (!er.ok()) return false;
            out.gamePlayed.push_back(std::move(d));
        }
    return r.ok();
}

bool Decode(const std::string& text, ApkversionClass& out, std::string& error) {
    out = {};
    error.clear();
    json j;
    if (!Parse(text, "ApkversionClass", j, error)) return false;
    Reader r(j, "ApkversionClass", error);
    r.Text("apkversion", out.apkversion);
    r.Text("_id", out._id);
    return r.ok();
}

std::string Describe(const LeaderboardRes& r) {
    // Started as arrays so that an empty list prints as [] and not null.
    ojson coins = ojson::array(), games = ojson::array();
    for (auto& e : r.UserCoins) coins.push_back(ojson{{"UserName", e.UserName}, {"coins", e.coins}, {"email", e.email}});
    for (auto& e : r.gamePlayed)
        games.push_back(ojson{{"UserName", e.UserName}, {"gamePlayed", e.gamePlayed}, {"email", e.email}});
    return Dump(ojson{{"UserCoins", coins}, {"gamePlayed", games}});
}

}  // namespace tw::backend
