/*
 * Turns one request into one JSON reply. Handle splits the target at the question mark, sends
 * paths outside the API prefix to CloudRecord, and looks the rest up in a route table that fixes
 * the method and the kind of token needed. Player routes pass Authenticate first, which yields the
 * account id the later steps work on; registration and log-in check the body's fields before they
 * spend time on hashing. Changes to what the leaderboard shows raise a generation counter after
 * the store call, and Leaderboard compares that counter, or the store's commit mark, with its
 * cached texts to decide whether to build them again.
 */
#include "ApiHandler.h"

#include <sodium.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

namespace tws {

using ojson = nlohmann::ordered_json;

namespace {

constexpr const char* kPrefix = "/api/auth/";
constexpr int kTopCount = 20;
// The refusal text in Amount spells this number out, so the two have to change together.
constexpr int64_t kMaxCoins = 2147483647;

// Message texts the game compares against, exactly.
constexpr const char* kRegistered = "You are successfull register";
constexpr const char* kRegisterFailed = "There was a problem registering the user.";
constexpr const char* kAuthorised = "Authorised User!";
constexpr const char* kUnauthorised = "Unauthorised Login! Enter valid Credentials";
constexpr const char* kUserOk = "You get successfull user.";
constexpr const char* kGameCounted = "gamePlayedCount successfully updated";
constexpr const char* kReferralReset = "reset successfully refCodeReward";

// Writes compact text and leaves characters beyond ASCII unescaped. Without the replace handler,
// dump throws on broken UTF-8; with it the bad bytes become the replacement character.
ApiReply Json(int status, const ojson& j) { return {status, j.dump(-1, ' ', false, ojson::error_handler_t::replace)}; }

// A refusal can still carry auth true: a bad coin amount sent with an accepted token is answered
// 400 with auth true.
ApiReply Message(int status, const std::string& message, bool auth = false) {
    return Json(status, ojson{{"auth", auth}, {"message", message}});
}

// Without withEmail the e-mail and contact keys stay in place with empty texts, so the shape of
// the object does not change. UserReply writes the same keys in the same order by hand, so a field
// added or moved here has to be changed there too. The id and refCodeReward go out as texts, the
// other figures as numbers.
ojson UserJson(const Account& a, bool withEmail) {
    return ojson{{"userName", a.userName},
                 {"email", withEmail ? a.email : std::string()},
                 {"contactNo", withEmail ? a.contactNo : std::string()},
                 {"firstName", a.firstName},
                 {"lastName", a.lastName},
                 {"coinId", a.coins},
                 {"spinCount", a.spinCount},
                 {"isSpinActive", a.isSpinActive},
                 {"isActive", a.isActive},
                 {"isConfigured", a.isConfigured},
                 {"loginTime", a.loginTime},
                 {"refCode", a.refCode},
                 {"refCodeReward", std::to_string(a.refCodeReward)},
                 {"gamePlayed", a.gamePlayed},
                 {"_id", std::to_string(a.id)},
                 {"Created_date", a.created},
                 {"__v", a.version}};
}

// A JSON string literal of `s`, as the library would write it: plain text is
// escaped here, anything beyond ASCII goes through the library (which mends
// broken UTF-8).
void AppendJsonText(std::string& out, const std::string& s) {
    bool plain = true;
    for (unsigned char c : s) {
        // Nothing has been appended to out at this point, so the library's literal, quotes
        // included, can take over the whole text without leaving half of one behind.
        if (c >= 0x80) {
            out += ojson(s).dump(-1, ' ', false, ojson::error_handler_t::replace);
            return;
        }
        // The scan goes on after the first character that needs escaping, because a later byte
        // beyond ASCII still has to hand the whole text to the library.
        if (c < 0x20 || c == '"' || c == '\\') plain = false;
    }
    out += '"';
    if (plain) {
        // The usual case: the whole text at once.
        out += s;
        out += '"';
        return;
    }
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

// The profile reply, written straight into its text: it is the busiest reply
// of all, and the same as UserJson under the general writer. The text keeps
// its room from one reply to the next.
void UserReply(const Account& a, ApiReply& reply) {
    std::string& out = reply.body;
    reply.status = 200;
    out.clear();
    // This allocates only while the string has less room than that; clear keeps what an earlier
    // reply gained.
    out.reserve(512);
    // Keys go in unescaped, so they must be plain literals without quotes or backslashes. The
    // helpers below each end their value with a comma, which the end of the function relies on.
    auto key = [&](const char* k) {
        out += '"';
        out += k;
        out += "\":";
    };
    auto append = [&](int64_t v) {
        char buf[24];
        // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot
        // run out of room and its error code needs no check.
        out.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    };
    auto text = [&](const char* k, const std::string& v) {
        key(k);
        AppendJsonText(out, v);
        out += ',';
    };
    auto number = [&](const char* k, int64_t v) {
        key(k);
        append(v);
        out += ',';
    };
    auto numberText = [&](const char* k, int64_t v) {
        key(k);
        out += '"';
        append(v);
        out += "\",";
    };
    auto flag = [&](const char* k, bool v) {
        key(k);
        out += v ? "true," : "false,";
    };
    out += "{\"auth\":true,\"message\":\"";
    // Appended without escaping, which holds as long as the message has no quote, backslash or
    // control character.
    out += kUserOk;
    out += "\",\"user\":{";
    text("userName", a.userName);
    text("email", a.email);
    text("contactNo", a.contactNo);
    text("firstName", a.firstName);
    text("lastName", a.lastName);
    number("coinId", a.coins);
    number("spinCount", a.spinCount);
    flag("isSpinActive", a.isSpinActive);
    flag("isActive", a.isActive);
    flag("isConfigured", a.isConfigured);
    text("loginTime", a.loginTime);
    text("refCode", a.refCode);
    numberText("refCodeReward", a.refCodeReward);
    number("gamePlayed", a.gamePlayed);
    numberText("_id", a.id);
    text("Created_date", a.created);
    number("__v", a.version);
    // The last field left a trailing comma, which becomes the brace closing the user object:
    // "__v":0, turns into "__v":0} and the next line closes the outer object. The final call above
    // must therefore be one of the helpers that end in a comma.
    out.back() = '}';
    out += '}';
}

ApiReply UserReply(const Account& a) {
    ApiReply reply;
    UserReply(a, reply);
    return reply;
}

// A text field: absent or null is empty; anything but a string is refused.
bool TextField(const nlohmann::json& body, const char* key, size_t maxLen, std::string& out, std::string& problem) {
    out.clear();
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return true;
    if (!it->is_string()) {
        problem = std::string(key) + " must be a text";
        return false;
    }
    out = it->get<std::string>();
    // The limit counts bytes, not characters: an é in UTF-8 uses up two of them.
    if (out.size() > maxLen) {
        problem = std::string(key) + " is longer than " + std::to_string(maxLen) + " bytes";
        return false;
    }
    // The bytes are read as unsigned so that those of UTF-8 letters, 0x80 and up, pass; as signed
    // values they would be negative and count as control characters.
    for (unsigned char c : out)
        if (c < 0x20 || c == 0x7f) {
            problem = std::string(key) + " holds a control character";
            return false;
        }
    return true;
}

// Parsing with exceptions off gives a discarded value for broken JSON. Valid JSON that is not an
// object, such as [1] or 5, is refused too, so callers may look up keys straight away.
bool ParseBody(const std::string& text, nlohmann::json& out) {
    out = nlohmann::json::parse(text, nullptr, false);
    return !out.is_discarded() && out.is_object();
}

// Changes A to Z only, whatever the locale, and leaves the bytes of UTF-8 letters as they are.
// Register and Login both pass e-mails through it, so an address matches however its ASCII letters
// were typed.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Asks for exactly one @ with something on both sides and no space: a@b passes, while @b, a@ and
// a@b@c do not. It does not look at the domain any further.
bool PlausibleEmail(const std::string& e) {
    const size_t at = e.find('@');
    return at != std::string::npos && at > 0 && at + 1 < e.size() && e.find('@', at + 1) == std::string::npos &&
           e.find(' ') == std::string::npos;
}

std::string NewReferralCode() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code(8, 'A');
    // sizeof counts the closing zero, hence the minus one: 32 characters to draw from, without I,
    // O, 0 and 1. Eight draws give 32^8, about 1.1 million million codes; Register draws again if
    // one is taken.
    for (char& c : code) c = alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return code;
}

// The configured secret goes first: when it is empty nothing matches, not even an empty token, so
// an unset secret closes its endpoint. For texts of equal length the comparison takes the same
// time wherever they differ.
bool SafeEqual(const std::string& a, const std::string& b) {
    return !a.empty() && a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Dots and slashes are outside the allowed set, so a segment can be neither ".." nor a nested
// path. An empty segment is refused as well, which is how CloudRecord catches doubled slashes.
bool PlainSegment(std::string_view s) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::string UrlDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must exist and be hexadecimal before stoi sees them, so it cannot throw.
        // "%41+b" decodes to "A b", while an incomplete "%4" is kept as written.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit((unsigned char)s[i + 1]) &&
            std::isxdigit((unsigned char)s[i + 2])) {
            out += char(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// The first pair with the key wins. Keys are compared as sent, without decoding; a missing key and
// a key without a value both give an empty text.
std::string QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        // When there is no equals sign eq is npos, and substr then takes the whole pair as the
        // key.
        if (pair.substr(0, eq) == key) return eq == std::string_view::npos ? "" : UrlDecode(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

// Accepts digits in groups parted by single dots, up to 32 characters: "7" and "1.2" pass, "1..2",
// ".1" and "1." do not.
bool DottedVersion(const std::string& v) {
    if (v.empty() || v.size() > 32 || v.front() == '.' || v.back() == '.') return false;
    bool lastDot = false;
    for (char c : v) {
        if (c == '.') {
            if (lastDot) return false;
            lastDot = true;
        } else if (c >= '0' && c <= '9') {
            lastDot = false;
        } else {
            return false;
        }
    }
    return true;
}

// Starts at 1 because a thread's empty leaderboard copy carries handler 0, which must match no
// real handler.
std::atomic<uint64_t> handlerSerials{1};
uint64_t NextHandlerSerial() { return handlerSerials.fetch_add(1); }

}  // namespace

// The store and the options are held by reference, so both must outlive the handler.
ApiHandler::ApiHandler(AccountStore& store, const ServerOptions& options, const TokenSigner::Key& key)
    : store_(store),
      options_(options),
      signer_(key, options.tokenTtlSeconds),
      hasher_(options.hashStrength),
      limiter_(options.loginLimit, options.loginWindowSeconds),
      serial_(NextHandlerSerial()) {
    // Made by the same hasher as the real hashes, so checking against it does the same work as
    // checking a known account.
    dummyHash_ = hasher_.Hash("not a password of anyone");
}

std::string ApiHandler::NowText() const {
    const std::time_t t = std::time_t(now());
    std::tm tm{};
    // The reentrant form fills the caller's own tm, which matters because many threads ask for the
    // time at once. The text is UTC with the milliseconds fixed at zero: second 0 gives
    // 1970-01-01T00:00:00.000Z.
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return buf;
}

bool ApiHandler::IsSlow(const ApiRequest& r) {
    // Only the start of the target is compared, so a query string does not hide a slow request.
    // Other methods on these paths are answered 405 before any hashing and can stay on the event
    // loop.
    return r.method == "POST" && (r.target.rfind("/api/auth/login", 0) == 0 || r.target.rfind("/api/auth/register", 0) == 0);
}

ApiReply ApiHandler::Handle(const ApiRequest& r) {
    ApiReply reply;
    Handle(r, reply);
    return reply;
}

void ApiHandler::Handle(const ApiRequest& r, ApiReply& reply) {
    const std::string_view target = r.target;
    const size_t q = target.find('?');
    const std::string_view path = target.substr(0, q);
    // substr stops at the end of a short path, so one shorter than the prefix simply compares
    // unequal.
    if (path.substr(0, std::strlen(kPrefix)) != kPrefix) {
        const std::string query = q == std::string::npos ? std::string() : std::string(target.substr(q + 1));
        reply = CloudRecord(r, std::string(path), query);
        return;
    }
    const std::string_view name = path.substr(std::strlen(kPrefix));

    struct Route {
        std::string_view name;
        const char* method;
        // Open routes need no token, Account routes need one issued at log-in, and Fixed routes
        // compare the token with a configured one inside their own method.
        enum Kind { Open, Account, Fixed } kind;
    };
    // Names must match exactly, so "login/" is unknown and gets 404, while a known name with the
    // wrong method gets 405.
    static const Route routes[] = {
        {"me", "GET", Route::Account},             {"getT20Records", "GET", Route::Account},
        {"register", "POST", Route::Open},         {"login", "POST", Route::Open},
        {"addCoin", "POST", Route::Account},       {"subCoin", "POST", Route::Account},
        {"spinUpdate", "POST", Route::Account},    {"updateGamePlay", "GET", Route::Account},
        {"resetRefCodeReward", "GET", Route::Account}, {"getapkVersion", "GET", Route::Open},
        {"getAll", "GET", Route::Fixed},           {"setapkVersion", "POST", Route::Fixed},
    };
    const Route* route = nullptr;
    for (const Route& rt : routes)
        if (name == rt.name) {
            route = &rt;
            break;
        }
    if (!route) {
        reply = Message(404, "No such endpoint");
        return;
    }
    if (r.method != route->method) {
        reply = Message(405, std::string("Use ") + route->method + " for " + std::string(route->name));
        return;
    }

    // The final else stands for the one Open name left over, so a new Open route needs its own
    // branch here or it would answer with the version. The Fixed choice and the Account chain
    // below end the same way.
    if (route->kind == Route::Open) {
        if (name == "register") reply = Register(r);
        else if (name == "login") reply = Login(r);
        else reply = GetApkVersion();
        return;
    }
    if (route->kind == Route::Fixed) {
        reply = name == "getAll" ? GetAll(r) : SetApkVersion(r);
        return;
    }

    int64_t id = 0;
    // On refusal Authenticate has already put the answer into reply.
    if (!Authenticate(r, id, reply)) return;
    if (name == "me") Me(id, reply);
    else if (name == "getT20Records") Leaderboard(reply);
    else if (name == "addCoin") reply = AddCoin(id, r);
    else if (name == "subCoin") reply = SubCoin(id, r);
    else if (name == "spinUpdate") reply = SpinUpdate(id);
    else if (name == "updateGamePlay") reply = UpdateGamePlay(id);
    else reply = ResetReferral(id);
}

// On success the id comes out of the verified token alone; whether the account still exists is
// left to the store call that follows. A missing token gives 403, a bad or expired one 401.
bool ApiHandler::Authenticate(const ApiRequest& r, int64_t& id, ApiReply& refusal) {
    if (r.token.empty()) {
        refusal = Message(403, "No token provided.");
        return false;
    }
    switch (signer_.Verify(r.token, now(), id)) {
        case TokenSigner::Check::Ok: return true;
        case TokenSigner::Check::Expired: refusal = Message(401, "Token expired; log in again."); return false;
        default: refusal = Message(401, "Failed to authenticate token."); return false;
    }
}

ApiReply ApiHandler::Register(const ApiRequest& r) {
    auto refuse = [](int status, const std::string& reason) {
        return Json(status, ojson{{"status", "Failure"}, {"auth", false}, {"message", kRegisterFailed}, {"reason", reason}});
    };
    nlohmann::json body;
    if (!ParseBody(r.body, body)) return refuse(400, "the body must be a JSON object");
    NewAccount a;
    std::string password, problem;
    if (!TextField(body, "userName", 64, a.userName, problem) || !TextField(body, "password", 256, password, problem) ||
        !TextField(body, "email", 254, a.email, problem) || !TextField(body, "contactNo", 32, a.contactNo, problem) ||
        !TextField(body, "firstName", 64, a.firstName, problem) ||
        !TextField(body, "lastName", 64, a.lastName, problem) || !TextField(body, "refCode", 32, a.referredBy, problem))
        return refuse(400, problem);
    if (a.userName.empty() || password.empty() || a.email.empty())
        return refuse(400, "userName, email and password are needed");
    a.email = Lower(a.email);
    if (!PlausibleEmail(a.email)) return refuse(400, "email is not an e-mail address");
    a.referredBy = Lower(a.referredBy);
    for (char& c : a.referredBy) c = char(std::toupper((unsigned char)c));
    // Hashing is the costly step, so it comes after all the checks that can refuse the body
    // without it.
    a.passwordHash = hasher_.Hash(password);
    if (a.passwordHash.empty()) return refuse(503, "the server is too busy; try again");
    a.startCoins = options_.startCoins;
    a.referralBonus = options_.referralBonus;
    a.created = NowText();
    // Only a clash of the new account's own referral code leads to another round, each with a
    // fresh code; the continue inside the switch moves the for loop on. Every other outcome
    // returns at once, and after five clashes the request fails with 500.
    for (int attempt = 0; attempt < 5; ++attempt) {
        a.refCode = NewReferralCode();
        int64_t id = 0;
        switch (store_.Create(a, id)) {
            case AccountStore::CreateResult::Created:
                ListsChanged();
                return Json(200, ojson{{"status", "Success"},
                                       {"auth", true},
                                       {"userId", std::to_string(id)},
                                       {"message", kRegistered},
                                       {"user", ojson::array()}});
            case AccountStore::CreateResult::DuplicateEmail: return refuse(409, "that e-mail is already registered");
            case AccountStore::CreateResult::UnknownReferral: return refuse(400, "no player has that referral code");
            case AccountStore::CreateResult::DuplicateRefCode: continue;
            case AccountStore::CreateResult::Failed: return refuse(500, "the account could not be stored");
        }
    }
    return refuse(500, "the account could not be stored");
}

ApiReply ApiHandler::Login(const ApiRequest& r) {
    auto fail = [](int status, const std::string& message) {
        return Json(status, ojson{{"code", status}, {"status", "Failure"}, {"message", message}, {"auth", false}, {"token", ""}});
    };
    // Asked before the body is parsed, so malformed attempts go through the limiter as well.
    if (!limiter_.Allow(r.remoteAddress, now())) return fail(429, "Too many log-in attempts; try again in a minute");
    nlohmann::json body;
    if (!ParseBody(r.body, body)) return fail(400, "The body must be a JSON object");
    std::string email, password, problem;
    if (!TextField(body, "email", 254, email, problem) || !TextField(body, "password", 256, password, problem))
        return fail(400, problem);
    if (email.empty() || password.empty()) return fail(400, "email and password are needed");
    int64_t id = 0;
    std::string hash;
    const bool known = store_.CredentialsByEmail(Lower(email), id, hash);
    // Verify stands before known on purpose of order: the other way round, && would skip the
    // hashing for an unknown e-mail. An unknown address and a wrong password then get the same
    // reply.
    const bool ok = hasher_.Verify(known ? hash : dummyHash_, password) && known;
    if (!ok) return fail(401, kUnauthorised);
    store_.SetLoginTime(id, NowText());
    return Json(200, ojson{{"code", 200},
                           {"status", "Success"},
                           {"message", kAuthorised},
                           {"auth", true},
                           {"token", signer_.Issue(id, now())}});
}

void ApiHandler::Me(int64_t id, ApiReply& reply) {
    // Each thread reads into its own account, whose texts keep their room.
    thread_local Account a;
    // On failure the thread's account may still hold the texts of an earlier request, so it must
    // not be used for the reply.
    if (!store_.ReadById(id, a)) {
        reply = Message(404, "No user found.");
        return;
    }
    UserReply(a, reply);
}

namespace {
bool Amount(const std::string& text, int64_t& amount, ApiReply& refusal) {
    nlohmann::json body;
    if (!ParseBody(text, body)) {
        refusal = Message(400, "The body must be a JSON object with coinId", true);
        return false;
    }
    auto it = body.find("coinId");
    // The type is tested before the value is read, so 5.0 and "5" are refused without a
    // conversion. An unsigned number too large for 64 signed bits reads as negative,
    // 18446744073709551615 as -1, and fails the lower bound.
    if (it == body.end() || !it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxCoins) {
        refusal = Message(400, "coinId must be a whole number from 1 to 2147483647", true);
        return false;
    }
    amount = it->get<int64_t>();
    return true;
}
}  // namespace

ApiReply ApiHandler::AddCoin(int64_t id, const ApiRequest& r) {
    int64_t amount = 0;
    ApiReply refusal;
    if (!Amount(r.body, amount, refusal)) return refusal;
    auto a = store_.AddCoins(id, amount);
    if (!a) return Message(404, "No user found.");
    // Raised after the store call, not before: lists built between an early raise and the write
    // would carry the new generation with the old balance and pass as fresh.
    ListsChanged();
    return UserReply(*a);
}

ApiReply ApiHandler::SubCoin(int64_t id, const ApiRequest& r) {
    int64_t amount = 0;
    ApiReply refusal;
    if (!Amount(r.body, amount, refusal)) return refusal;
    Account after;
    switch (store_.TakeCoins(id, amount, after)) {
        case AccountStore::TakeResult::Taken: ListsChanged(); return UserReply(after);
        case AccountStore::TakeResult::NotEnough:
            // The balance comes from after, so a store has to fill it for NotEnough as well as for
            // Taken.
            return Message(400, "Not enough coins: the balance is " + std::to_string(after.coins), true);
        case AccountStore::TakeResult::NoAccount: return Message(404, "No user found.");
        case AccountStore::TakeResult::Failed: break;
    }
    return Message(500, "The balance could not be changed", true);
}

// ListsChanged is not called, as the lists show coins and games played but no spin counts.
ApiReply ApiHandler::SpinUpdate(int64_t id) {
    auto a = store_.BumpSpin(id);
    if (!a) return Message(404, "No user found.");
    return UserReply(*a);
}

ApiReply ApiHandler::UpdateGamePlay(int64_t id) {
    if (!store_.BumpGamePlayed(id)) return Message(404, "No user found.");
    ListsChanged();
    return Message(200, kGameCounted, true);
}

ApiReply ApiHandler::ResetReferral(int64_t id) {
    if (!store_.ResetReferralReward(id)) return Message(404, "No user found.");
    return Message(200, kReferralReset, true);
}

void ApiHandler::Leaderboard(ApiReply& reply) {
    // Everything the lists are judged by is taken before they are read: a
    // commit in between only makes them again once more.
    const uint64_t gen = listsGeneration_.load(std::memory_order_relaxed);
    const int64_t t = now();
    AccountStore::CommitMark mark{};
    const bool marked = store_.ReadCommitMark(mark);
    auto fresh = [&](uint64_t builtGen, int64_t builtTime, const AccountStore::CommitMark& builtMark) {
        // With a commit mark, equality of the marks alone decides. Without one, the generation
        // covers writes through this handler and the time in whole seconds bounds how long another
        // server's write can go unseen.
        return marked ? builtMark == mark : (builtGen == gen && builtTime == t);
    };
    struct Copy {
        uint64_t handler = 0, generation = 0;
        int64_t time = 0;
        AccountStore::CommitMark mark{};
        std::shared_ptr<const std::string> text;
    };
    thread_local Copy mine;
    // The thread's own copy is tried first and takes no lock. The serial keeps a copy made for one
    // handler from answering for another on the same thread.
    if (mine.handler != serial_ || !mine.text || !fresh(mine.generation, mine.time, mine.mark)) {
        std::shared_ptr<const std::string> text;
        {
            // The lock covers only the check and the pointer copy. The query below runs without
            // it, so several threads may build the lists at once; the last to finish sets the
            // shared text, and its stored marks still decide whether it is used.
            std::lock_guard<std::mutex> lock(listsMutex_);
            if (lists_ && fresh(listsBuiltAt_, listsBuiltTime_, listsBuiltMark_)) text = lists_;
        }
        if (!text) {
            std::vector<RankedEntry> byCoins, byGames;
            if (!store_.Top(kTopCount, byCoins, byGames)) {
                reply = Message(500, "The lists could not be read");
                return;
            }
            ojson coins = ojson::array(), games = ojson::array();
            // Names and figures only: other players' e-mail addresses stay on the server.
            for (auto& e : byCoins) coins.push_back(ojson{{"UserName", e.userName}, {"coins", e.value}, {"email", ""}});
            for (auto& e : byGames)
                games.push_back(ojson{{"UserName", e.userName}, {"gamePlayed", e.value}, {"email", ""}});
            text = std::make_shared<const std::string>(
                ojson{{"UserCoins", coins}, {"gamePlayed", games}}.dump(-1, ' ', false, ojson::error_handler_t::replace));
            std::lock_guard<std::mutex> lock(listsMutex_);
            lists_ = text;
            // Stores the generation read at the start, not the current one. If it was 5 and a
            // write made it 6 during the query, the next caller compares 5 with 6 and builds
            // again.
            listsBuiltAt_ = gen;
            listsBuiltTime_ = t;
            listsBuiltMark_ = mark;
        }
        mine = {serial_, gen, t, mark, std::move(text)};
    }
    reply.status = 200;
    reply.body.assign(*mine.text);
}

ApiReply ApiHandler::GetAll(const ApiRequest& r) {
    // The configured listing token arrives in the same header as player tokens, but it is compared
    // as it stands and not verified by the signer.
    if (!SafeEqual(options_.listingToken, r.token)) return Message(401, "Failed to authenticate token.");
    std::vector<Account> all;
    if (!store_.All(all)) return Message(500, "The accounts could not be read");
    ojson list = ojson::array();
    for (auto& a : all) list.push_back(UserJson(a, false));
    return Json(200, list);
}

ApiReply ApiHandler::GetApkVersion() {
    auto v = store_.Setting("apkversion");
    if (!v) return Message(404, "No version is published");
    return Json(200, ojson{{"apkversion", *v}, {"_id", "apkversion"}});
}

ApiReply ApiHandler::SetApkVersion(const ApiRequest& r) {
    if (!SafeEqual(options_.adminToken, r.token)) return Message(401, "Failed to authenticate token.");
    nlohmann::json body;
    // The order matters: contains comes before the indexing, which on a non-const object would add
    // a missing key as null, and the type check comes before get, which throws on anything but a
    // string.
    if (!ParseBody(r.body, body) || !body.contains("apkversion") || !body["apkversion"].is_string() ||
        !DottedVersion(body["apkversion"].get<std::string>()))
        return Message(400, "apkversion must be a dotted version text such as 1.2", true);
    const std::string v = body["apkversion"].get<std::string>();
    if (!store_.SetSetting("apkversion", v)) return Message(500, "The version could not be stored", true);
    return Json(200, ojson{{"apkversion", v}, {"_id", "apkversion"}, {"message", "apkversion updated"}});
}

ApiReply ApiHandler::CloudRecord(const ApiRequest& r, const std::string& path, const std::string& query) {
    auto error = [](int status, const std::string& text) { return Json(status, ojson{{"error", text}}); };
    // /<base...>/<id>.json
    constexpr std::string_view kExt = ".json";
    // The length test leaves at least one character between the first one and the extension, so
    // the substr below cannot underflow.
    if (path.size() <= kExt.size() + 1 || path.compare(path.size() - kExt.size(), kExt.size(), kExt) != 0)
        return error(404, "Not found");
    // "/scores/week/ab12.json" gives the inner text "scores/week/ab12", then the base
    // "scores/week" and the id "ab12".
    const std::string inner = path.substr(1, path.size() - 1 - kExt.size());
    const size_t slash = inner.rfind('/');
    if (slash == std::string::npos) return error(404, "Not found");
    const std::string base = inner.substr(0, slash), id = inner.substr(slash + 1);
    size_t segments = 0;
    // Running while start equals the size makes an empty base or a trailing slash yield one empty
    // segment, which is refused. For "a/b" the ends are 1 and 3, and start becomes 4, which ends
    // the loop after two segments.
    for (size_t start = 0; start <= base.size();) {
        const size_t end = std::min(base.find('/', start), base.size());
        if (!PlainSegment(std::string_view(base).substr(start, end - start))) return error(400, "Invalid path");
        ++segments;
        start = end + 1;
    }
    if (segments > 4 || !PlainSegment(id)) return error(400, "Invalid path");
    if (options_.cloudSecret.empty()) return error(404, "Cloud records are not served here");
    if (!SafeEqual(options_.cloudSecret, QueryValue(query, "auth"))) return error(401, "Permission denied");
    if (r.method == "GET") {
        bool failed = false;
        auto rec = store_.Record(base, id, failed);
        if (failed) return error(500, "The record could not be read");
        // A record that does not exist is not an error: it reads as 200 with the JSON text null.
        return {200, rec ? *rec : "null"};
    }
    if (r.method == "PUT") {
        // Kept with its keys in the order written.
        const auto j = ojson::parse(r.body, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return error(400, "The record must be a JSON object");
        // The parsed value is written out again, so the store receives compact, valid JSON
        // whatever the spacing of the upload, and the reply returns that same text.
        const std::string text = j.dump(-1, ' ', false, ojson::error_handler_t::replace);
        if (!store_.PutRecord(base, id, text)) return error(500, "The record could not be stored");
        return {200, text};
    }
    return error(405, "Use GET or PUT");
}

}  // namespace tws
