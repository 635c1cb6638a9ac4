#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The request and reply records of the account server, and their JSON forms.
// Decoding: keys a record does not declare are ignored; a declared key that is
// missing leaves its field empty, 0 or false; text fields take a string or
// null; integer fields need a JSON integer, boolean fields a JSON boolean,
// "Created_date" a date-time text. Anything else fails the whole reply.
namespace tw::backend {

struct RegData {
    std::string userName, password, email, contactNo, firstName, lastName, refCode;
};
struct LoginData {
    std::string email, password;
};
struct CoinIdClass {
    int32_t coinId = 0;
};

struct LoginRes {
    int64_t code = 0;
    std::string status, message;
    bool auth = false;
    std::string token;
};
struct RegRes {
    std::string status;
    bool auth = false;
    nlohmann::json userId;  // any JSON value
    std::string message;
    std::vector<nlohmann::json> user;
};
struct UserObject {
    std::string userName, password, email, contactNo, firstName, lastName;
    int64_t coinId = 0, spinCount = 0;
    bool isSpinActive = false, isActive = false, isConfigured = false;
    std::string loginTime, refCode;
    std::optional<std::string> refCodeReward;  // null or absent: none
    int64_t gamePlayed = 0;
    std::string _id, Created_date;
    int64_t __v = 0;
};
struct AuthRes {
    bool auth = false;
    std::string message;
    std::optional<UserObject> user;  // absent or null: no user record
};
struct UserCoinData {
    std::string UserName;
    int64_t coins = 0;
    std::string email;
};
struct GamePlayedData {
    std::string UserName;
    int64_t gamePlayed = 0;
    std::string email;
};
struct LeaderboardRes {
    std::vector<UserCoinData> UserCoins;
    std::vector<GamePlayedData> gamePlayed;
};
struct ApkversionClass {
    std::string apkversion, _id;
};

// Compact JSON, keys in declaration order.
std::string Encode(const RegData& r);
std::string Encode(const LoginData& r);
std::string Encode(const CoinIdClass& r);

// False with a one-line reason when the text is not such a record.
bool Decode(const std::string& text, LoginRes& out, std::string& error);
bool Decode(const std::string& text, RegRes& out, std::string& error);
bool Decode(const std::string& text, AuthRes& out, std::string& error);
bool Decode(const std::string& text, LeaderboardRes& out, std::string& error);
bool Decode(const std::string& text, ApkversionClass& out, std::string& error);

// The decoded leaderboard as compact JSON, for the log.
std::string Describe(const LeaderboardRes& r);

}  // namespace tw::backend
