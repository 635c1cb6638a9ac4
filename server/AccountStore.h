#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tws {

// One account as the server keeps it. The password hash never leaves the store
// except through CredentialsByEmail.
struct Account {
    int64_t id = 0;
    std::string userName, email, contactNo, firstName, lastName;
    int64_t coins = 0, spinCount = 0, gamePlayed = 0, refCodeReward = 0, version = 0;
    bool isSpinActive = true, isActive = true, isConfigured = false;
    std::string loginTime, refCode, created;
};

struct NewAccount {
    std::string userName, email, passwordHash, contactNo, firstName, lastName;
    std::string referredBy;  // the inviting player's code, or empty
    std::string refCode;     // this account's own code
    int64_t startCoins = 0;
    int64_t referralBonus = 0;
    std::string created;
};

struct RankedEntry {
    std::string userName;
    int64_t value = 0;
};

// The storage of the server. Every call may come from any thread; each
// implementation keeps one connection per thread and prepared statements only.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    enum class CreateResult { Created, DuplicateEmail, UnknownReferral, DuplicateRefCode, Failed };
    virtual CreateResult Create(const NewAccount& a, int64_t& id) = 0;
    // Id and password hash of the account with this e-mail.
    virtual bool CredentialsByEmail(const std::string& email, int64_t& id, std::string& hash) = 0;
    virtual bool SetLoginTime(int64_t id, const std::string& time) = 0;
    virtual std::optional<Account> ById(int64_t id) = 0;
    // The same into `out`, whose texts keep their room: the profile read of
    // every request.
    virtual bool ReadById(int64_t id, Account& out) {
        auto a = ById(id);
        if (a) out = std::move(*a);
        return bool(a);
    }
    // Adds to the balance, saturating at the 32-bit maximum.
    virtual std::optional<Account> AddCoins(int64_t id, int64_t amount) = 0;
    enum class TakeResult { Taken, NotEnough, NoAccount, Failed };
    // Takes from the balance unless that would go below zero.
    virtual TakeResult TakeCoins(int64_t id, int64_t amount, Account& after) = 0;
    virtual std::optional<Account> BumpSpin(int64_t id) = 0;
    virtual bool BumpGamePlayed(int64_t id) = 0;
    virtual bool ResetReferralReward(int64_t id) = 0;
    virtual bool Top(int limit, std::vector<RankedEntry>& byCoins, std::vector<RankedEntry>& byGames) = 0;
    virtual bool All(std::vector<Account>& out) = 0;

    virtual std::optional<std::string> Setting(const std::string& key) = 0;
    virtual bool SetSetting(const std::string& key, const std::string& value) = 0;

    // Cloud score records: whole JSON texts by base path and id.
    virtual std::optional<std::string> Record(const std::string& base, const std::string& id, bool& failed) = 0;
    virtual bool PutRecord(const std::string& base, const std::string& id, const std::string& json) = 0;

    // Bench and test seeding: `count` accounts bench1@test.. with one shared hash.
    virtual bool Seed(int count, const std::string& hash, int64_t startCoins) = 0;

    virtual std::string Describe() const = 0;

    // A mark that moves with every commit to the database by anyone, where
    // the store can read one without a query; false where it cannot.
    using CommitMark = std::array<uint32_t, 24>;
    virtual bool ReadCommitMark(CommitMark&) const { return false; }
};

// Opens "sqlite:PATH" or a "postgresql://" address and makes the tables.
std::unique_ptr<AccountStore> OpenAccountStore(const std::string& spec, std::string& error);

}  // namespace tws
