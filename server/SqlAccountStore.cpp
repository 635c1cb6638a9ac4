/*
 * Keeps accounts, settings and keyed records in SQL tables, while a subclass supplies the
 * connection, dialect and error codes through Run, BeginText, LeastFunction and IdColumn. Values
 * go in as bound parameters, results come back as optional texts, and FromRow turns a full account
 * row into an Account. Counters and balances are changed by arithmetic inside one UPDATE, so
 * parallel requests do not overwrite each other's changes. Create and Seed need several statements
 * and go through Transaction, which relies on Run using one connection per thread. MakeSchema has
 * to succeed before the other methods can find their tables.
 */
#include "SqlAccountStore.h"

#include <cstdlib>
#include <functional>

namespace tws {

namespace {

// The account's columns in the order FromRow reads them.
const char* kColumns =
    "id, userName, email, contactNo, firstName, lastName, coins, spinCount, gamePlayed, refCodeReward, version, "
    "isSpinActive, isActive, isConfigured, loginTime, refCode, created";

// SQL null and text that does not start with a number both become 0.
int64_t Int(const std::optional<std::string>& s) { return s ? std::strtoll(s->c_str(), nullptr, 10) : 0; }
std::string Text(const std::optional<std::string>& s) { return s ? *s : std::string(); }
// Flags are stored as integers, which arrive as "1"; the spellings "t" and "true" count as set
// too, and null is false.
bool Bool(const std::optional<std::string>& s) {
    return s && (*s == "1" || *s == "t" || *s == "true");
}

// Cells are taken by position, so the row must come from a statement that lists kColumns, all 17
// of them. Adding or moving a column means changing both places, and also
// SqliteAccountStore::ReadById, which reads the same positions.
Account FromRow(const SqlAccountStore::Row& r) {
    Account a;
    a.id = Int(r[0]);
    a.userName = Text(r[1]);
    a.email = Text(r[2]);
    a.contactNo = Text(r[3]);
    a.firstName = Text(r[4]);
    a.lastName = Text(r[5]);
    a.coins = Int(r[6]);
    a.spinCount = Int(r[7]);
    a.gamePlayed = Int(r[8]);
    a.refCodeReward = Int(r[9]);
    a.version = Int(r[10]);
    a.isSpinActive = Bool(r[11]);
    a.isActive = Bool(r[12]);
    a.isConfigured = Bool(r[13]);
    a.loginTime = Text(r[14]);
    a.refCode = Text(r[15]);
    a.created = Text(r[16]);
    return a;
}

}  // namespace

// IF NOT EXISTS makes this repeatable at each start without touching stored data. For the same
// reason a column added to the text here does not reach a table that already exists.
bool SqlAccountStore::MakeSchema(std::string& error) {
    // Create depends on the UNIQUE marks on email and refCode to detect duplicates, and the
    // upserts further down need the primary keys of settings and records as conflict targets. The
    // two indexes have the same order as the queries in Top, so the leaders can be read without
    // sorting the whole table.
    const std::string stmts[] = {
        "CREATE TABLE IF NOT EXISTS accounts (" + IdColumn() +
            ", userName TEXT NOT NULL, email TEXT NOT NULL UNIQUE, passwordHash TEXT NOT NULL, "
            "contactNo TEXT NOT NULL DEFAULT '', firstName TEXT NOT NULL DEFAULT '', lastName TEXT NOT NULL DEFAULT '', "
            "coins BIGINT NOT NULL DEFAULT 0, spinCount BIGINT NOT NULL DEFAULT 0, gamePlayed BIGINT NOT NULL DEFAULT 0, "
            "refCodeReward BIGINT NOT NULL DEFAULT 0, version BIGINT NOT NULL DEFAULT 0, "
            "isSpinActive INTEGER NOT NULL DEFAULT 1, isActive INTEGER NOT NULL DEFAULT 1, "
            "isConfigured INTEGER NOT NULL DEFAULT 0, loginTime TEXT NOT NULL DEFAULT '', "
            "refCode TEXT NOT NULL UNIQUE, created TEXT NOT NULL DEFAULT '')",
        "CREATE INDEX IF NOT EXISTS accounts_by_coins ON accounts (coins DESC, id)",
        "CREATE INDEX IF NOT EXISTS accounts_by_games ON accounts (gamePlayed DESC, id)",
        "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS records (base TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, "
        "PRIMARY KEY (base, id))",
    };
    for (const auto& s : stmts)
        if (Run(s, {}, nullptr, nullptr) != Status::Ok) {
            error = "cannot create the tables";
            return false;
        }
    return true;
}

// Runs body between BEGIN and COMMIT on the calling thread's connection, so body must issue its
// statements from this same thread. A false from body means "undo everything", whether for an
// error or a plain refusal.
bool SqlAccountStore::Transaction(const std::function<bool()>& body) {
    if (Run(BeginText(), {}, nullptr, nullptr) != Status::Ok) return false;
    if (!body()) {
        Run("ROLLBACK", {}, nullptr, nullptr);
        return false;
    }
    // A failed COMMIT can leave the transaction open; the rollback frees the connection for the
    // thread's next statement.
    if (Run("COMMIT", {}, nullptr, nullptr) != Status::Ok) {
        Run("ROLLBACK", {}, nullptr, nullptr);
        return false;
    }
    return true;
}

// Looks up the referrer, inserts the account and credits the referrer in one transaction, so a
// failed credit also takes back the new account. The reason for a refusal leaves the lambda
// through result and uniqueHit, since Transaction itself reports just true or false.
AccountStore::CreateResult SqlAccountStore::Create(const NewAccount& a, int64_t& id) {
    // Starting from Failed lets the error exits below return without naming a reason.
    CreateResult result = CreateResult::Failed;
    bool uniqueHit = false;
    Transaction([&] {
        int64_t referrer = 0;
        if (!a.referredBy.empty()) {
            std::vector<Row> rows;
            if (Run("SELECT id FROM accounts WHERE refCode = $1", {a.referredBy}, &rows, nullptr) != Status::Ok)
                return false;
            // An unknown code refuses the sign-up before anything is inserted; an empty code skips
            // the lookup and leaves referrer at 0, meaning nobody to credit.
            if (rows.empty()) {
                result = CreateResult::UnknownReferral;
                return false;
            }
            referrer = Int(rows[0][0]);
        }
        std::vector<Row> rows;
        // RETURNING hands back the generated id without a second query. Columns not named here
        // take their table defaults, such as spinCount 0 and isActive 1.
        const Status st = Run(
            "INSERT INTO accounts (userName, email, passwordHash, contactNo, firstName, lastName, coins, refCode, "
            "created) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) RETURNING id",
            {a.userName, a.email, a.passwordHash, a.contactNo, a.firstName, a.lastName, a.startCoins, a.refCode,
             a.created},
            &rows, nullptr);
        if (st == Status::UniqueViolation) {
            // Only noted here, because PostgreSQL refuses further statements in a transaction
            // after one has failed.
            uniqueHit = true;
            return false;
        }
        if (st != Status::Ok || rows.empty()) return false;
        id = Int(rows[0][0]);
        // The reward is capped at 2147483647: with 2147483600 stored and a bonus of 100, the
        // result is 2147483647.
        if (referrer != 0 &&
            Run("UPDATE accounts SET refCodeReward = " + LeastFunction() +
                    "(2147483647, refCodeReward + $1), version = version + 1 WHERE id = $2",
                {a.referralBonus, referrer}, nullptr, nullptr) != Status::Ok)
            return false;
        result = CreateResult::Created;
        return true;
    });
    if (uniqueHit) {
        // Which one, asked after the rollback: the e-mail, or (rarely) a clash of the generated code.
        std::vector<Row> same;
        Run("SELECT id FROM accounts WHERE email = $1", {a.email}, &same, nullptr);
        result = same.empty() ? CreateResult::DuplicateRefCode : CreateResult::DuplicateEmail;
    }
    return result;
}

bool SqlAccountStore::CredentialsByEmail(const std::string& email, int64_t& id, std::string& hash) {
    std::vector<Row> rows;
    // An unknown e-mail and a failed query look the same to the caller, and id and hash stay
    // untouched in both cases.
    if (Run("SELECT id, passwordHash FROM accounts WHERE email = $1", {email}, &rows, nullptr) != Status::Ok ||
        rows.empty())
        return false;
    id = Int(rows[0][0]);
    hash = Text(rows[0][1]);
    return true;
}

bool SqlAccountStore::SetLoginTime(int64_t id, const std::string& time) {
    // True means the statement ran, even if no row has this id. Unlike the balance and counter
    // updates, this one leaves version alone.
    return Run("UPDATE accounts SET loginTime = $1 WHERE id = $2", {time, id}, nullptr, nullptr) == Status::Ok;
}

// Serves SELECT and UPDATE ... RETURNING alike, provided the statement yields kColumns. No
// matching row and a failed statement both give nullopt.
std::optional<Account> SqlAccountStore::OneAccount(const std::string& sql, const std::vector<Value>& params) {
    std::vector<Row> rows;
    if (Run(sql, params, &rows, nullptr) != Status::Ok || rows.empty()) return std::nullopt;
    return FromRow(rows[0]);
}

// Built once, on first use, and shared by all threads; the returned reference stays valid while
// the program runs.
const std::string& SqlAccountStore::AccountByIdSql() {
    static const std::string sql = std::string("SELECT ") + kColumns + " FROM accounts WHERE id = $1";
    return sql;
}

std::optional<Account> SqlAccountStore::ById(int64_t id) { return OneAccount(AccountByIdSql(), {id}); }

// Adds and reads back in one statement, so the returned balance is the one this call produced. The
// sum stops at 2147483647, as the referral reward does.
std::optional<Account> SqlAccountStore::AddCoins(int64_t id, int64_t amount) {
    return OneAccount("UPDATE accounts SET coins = " + LeastFunction() +
                          "(2147483647, coins + $1), version = version + 1 WHERE id = $2 RETURNING " + kColumns,
                      {amount, id});
}

// The balance check sits in the WHERE clause, so two simultaneous purchases cannot both spend the
// same coins. With 50 coins and an amount of 80 no row matches, nothing changes, and the result is
// NotEnough with after showing the 50.
AccountStore::TakeResult SqlAccountStore::TakeCoins(int64_t id, int64_t amount, Account& after) {
    std::vector<Row> rows;
    if (Run(std::string("UPDATE accounts SET coins = coins - $1, version = version + 1 WHERE id = $2 AND coins >= $1 "
                        "RETURNING ") +
                kColumns,
            {amount, id}, &rows, nullptr) != Status::Ok)
        return TakeResult::Failed;
    if (!rows.empty()) {
        after = FromRow(rows[0]);
        return TakeResult::Taken;
    }
    // No updated row can mean a missing account or too few coins; this read tells them apart. It
    // is a separate statement, so after may already include a change made in between.
    auto now = ById(id);
    if (!now) return TakeResult::NoAccount;
    after = *now;
    return TakeResult::NotEnough;
}

std::optional<Account> SqlAccountStore::BumpSpin(int64_t id) {
    return OneAccount(std::string("UPDATE accounts SET spinCount = spinCount + 1, version = version + 1 WHERE id = $1 "
                                  "RETURNING ") +
                          kColumns,
                      {id});
}

// An UPDATE that matches no row still succeeds, so the changed count is what reveals an unknown
// id.
bool SqlAccountStore::BumpGamePlayed(int64_t id) {
    int64_t changed = 0;
    return Run("UPDATE accounts SET gamePlayed = gamePlayed + 1, version = version + 1 WHERE id = $1", {id}, nullptr,
               &changed) == Status::Ok &&
           changed == 1;
}

// The count covers matched rows, so resetting a reward that is already 0 still returns true.
bool SqlAccountStore::ResetReferralReward(int64_t id) {
    int64_t changed = 0;
    return Run("UPDATE accounts SET refCodeReward = 0, version = version + 1 WHERE id = $1", {id}, nullptr, &changed) ==
               Status::Ok &&
           changed == 1;
}

// Ties are broken by id, so equal scores keep a steady order with the older account first. The
// lists come from two separate statements and may reflect slightly different moments.
bool SqlAccountStore::Top(int limit, std::vector<RankedEntry>& byCoins, std::vector<RankedEntry>& byGames) {
    std::vector<Row> a, b;
    if (Run("SELECT userName, coins FROM accounts ORDER BY coins DESC, id LIMIT $1", {int64_t(limit)}, &a, nullptr) !=
            Status::Ok ||
        Run("SELECT userName, gamePlayed FROM accounts ORDER BY gamePlayed DESC, id LIMIT $1", {int64_t(limit)}, &b,
            nullptr) != Status::Ok)
        return false;
    // Cleared only after both queries worked, so a failure leaves the caller's lists as they were.
    byCoins.clear();
    byGames.clear();
    for (auto& r : a) byCoins.push_back({Text(r[0]), Int(r[1])});
    for (auto& r : b) byGames.push_back({Text(r[0]), Int(r[1])});
    return true;
}

bool SqlAccountStore::All(std::vector<Account>& out) {
    std::vector<Row> rows;
    if (Run(std::string("SELECT ") + kColumns + " FROM accounts ORDER BY id", {}, &rows, nullptr) != Status::Ok)
        return false;
    out.clear();
    for (auto& r : rows) out.push_back(FromRow(r));
    return true;
}

// A name that was never stored and a failed query both come back as nullopt; Record separates the
// two.
std::optional<std::string> SqlAccountStore::Setting(const std::string& key) {
    std::vector<Row> rows;
    if (Run("SELECT value FROM settings WHERE name = $1", {key}, &rows, nullptr) != Status::Ok || rows.empty())
        return std::nullopt;
    return Text(rows[0][0]);
}

// Insert or overwrite in one statement, so two threads storing the same new name do not collide on
// the primary key.
bool SqlAccountStore::SetSetting(const std::string& key, const std::string& value) {
    return Run("INSERT INTO settings (name, value) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET value = "
               "excluded.value",
               {key, value}, nullptr, nullptr) == Status::Ok;
}

// On nullopt, failed tells a database error (true) from a record that does not exist (false).
std::optional<std::string> SqlAccountStore::Record(const std::string& base, const std::string& id, bool& failed) {
    std::vector<Row> rows;
    failed = Run("SELECT body FROM records WHERE base = $1 AND id = $2", {base, id}, &rows, nullptr) != Status::Ok;
    if (failed || rows.empty()) return std::nullopt;
    return Text(rows[0][0]);
}

bool SqlAccountStore::PutRecord(const std::string& base, const std::string& id, const std::string& json) {
    return Run("INSERT INTO records (base, id, body) VALUES ($1, $2, $3) ON CONFLICT (base, id) DO UPDATE SET body = "
               "excluded.body",
               {base, id, json}, nullptr, nullptr) == Status::Ok;
}

// All rows share one transaction, which saves a commit per account and leaves none behind if a
// statement fails. The accounts also share one password hash, so it is computed once by the
// caller.
bool SqlAccountStore::Seed(int count, const std::string& hash, int64_t startCoins) {
    return Transaction([&] {
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            // The figures are spread by formula, so they repeat from run to run. For i = 13 and
            // startCoins 1000, coins are 1000 + 102947 % 100000 = 3947, gamePlayed is 403 and
            // spinCount 6. An e-mail already taken is skipped rather than treated as an error.
            const Status st = Run(
                "INSERT INTO accounts (userName, email, passwordHash, coins, gamePlayed, spinCount, refCode, created) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (email) DO NOTHING",
                {"Bench" + n, "bench" + n + "@test", hash, startCoins + (int64_t(i) * 7919) % 100000,
                 (int64_t(i) * 31) % 500, int64_t(i % 7), "BENCH" + n, std::string("2026-01-01T00:00:00.000Z")},
                nullptr, nullptr);
            if (st != Status::Ok) return false;
        }
        return true;
    });
}

}  // namespace tws
