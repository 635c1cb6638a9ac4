#pragma once
#include <array>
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

    // The two copies of the write-ahead log's index header, which every commit
    // by any connection of any process rewrites before it returns.
    bool ReadCommitMark(CommitMark& out) const override;

private:
    explicit SqliteAccountStore(std::string path);
    Connection* ThisThread();
    bool WatchCommits();
    std::string path_;
    uint64_t serial_;
    const uint32_t* shm_ = nullptr;  // the start of the shared-memory index file, or null: no profile cache
    size_t shmLength_ = 0;
};

}  // namespace tws
