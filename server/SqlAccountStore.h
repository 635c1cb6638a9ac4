#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "AccountStore.h"

namespace tws {

// The account logic written once over a small SQL seam; SQLite and PostgreSQL
// supply the connection per thread, the statements' dialect and the errors.
// Statements are written with $1, $2... placeholders and always prepared.
class SqlAccountStore : public AccountStore {
public:
    using Value = std::variant<int64_t, std::string>;
    using Row = std::vector<std::optional<std::string>>;
    enum class Status { Ok, UniqueViolation, Error };

    CreateResult Create(const NewAccount& a, int64_t& id) override;
    bool CredentialsByEmail(const std::string& email, int64_t& id, std::string& hash) override;
    bool SetLoginTime(int64_t id, const std::string& time) override;
    std::optional<Account> ById(int64_t id) override;
    std::optional<Account> AddCoins(int64_t id, int64_t amount) override;
    TakeResult TakeCoins(int64_t id, int64_t amount, Account& after) override;
    std::optional<Account> BumpSpin(int64_t id) override;
    bool BumpGamePlayed(int64_t id) override;
    bool ResetReferralReward(int64_t id) override;
    bool Top(int limit, std::vector<RankedEntry>& byCoins, std::vector<RankedEntry>& byGames) override;
    bool All(std::vector<Account>& out) override;
    std::optional<std::string> Setting(const std::string& key) override;
    bool SetSetting(const std::string& key, const std::string& value) override;
    std::optional<std::string> Record(const std::string& base, const std::string& id, bool& failed) override;
    bool PutRecord(const std::string& base, const std::string& id, const std::string& json) override;
    bool Seed(int count, const std::string& hash, int64_t startCoins) override;

protected:
    // Runs one prepared statement on this thread's connection. `rows` gets the
    // result texts (null stays empty); `changed` the number of rows changed.
    virtual Status Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows,
                       int64_t* changed) = 0;
    virtual std::string BeginText() const = 0;
    virtual std::string LeastFunction() const = 0;  // MIN or LEAST
    // Creates the tables on this thread's connection.
    bool MakeSchema(std::string& error);
    virtual std::string IdColumn() const = 0;  // auto-numbered primary key
    // The profile read, with its columns in the order AccountFromRow takes them.
    static const std::string& AccountByIdSql();

private:
    std::optional<Account> OneAccount(const std::string& sql, const std::vector<Value>& params);
    bool Transaction(const std::function<bool()>& body);
};

}  // namespace tws
