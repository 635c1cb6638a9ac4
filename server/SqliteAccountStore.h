#pragma once
#include <atomic>
#include <string>

#include "SqlAccountStore.h"

namespace tws {

// SQLite in WAL mode: one connection per thread, writers wait for each other
// instead of failing.
class SqliteAccountStore : public SqlAccountStore {
public:
    static std::unique_ptr<AccountStore> Open(const std::string& path, std::string& error);
    ~SqliteAccountStore() override;
    std::string Describe() const override { return "sqlite:" + path_; }
    bool ReadById(int64_t id, Account& out) override;

protected:
    Status Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows,
               int64_t* changed) override;
    std::string BeginText() const override { return "BEGIN IMMEDIATE"; }
    std::string LeastFunction() const override { return "MIN"; }
    std::string IdColumn() const override { return "id INTEGER PRIMARY KEY AUTOINCREMENT"; }

public:
    struct Connection;  // one per thread

private:
    explicit SqliteAccountStore(std::string path);
    Connection* ThisThread();
    std::string path_;
    uint64_t serial_;
};

}  // namespace tws
