#include "SqliteAccountStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace tws {

namespace {
std::atomic<uint64_t> nextSerial{1};

// "$1" placeholders become SQLite's numbered "?1".
std::string ToSqlite(const std::string& sql) {
    std::string s = sql;
    for (char& c : s)
        if (c == '$') c = '?';
    return s;
}
}  // namespace

struct SqliteAccountStore::Connection {
    sqlite3* db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
    sqlite3_stmt* byId = nullptr;  // the profile read, kept at hand
    // Profiles read since the commit mark last moved. Any commit anywhere
    // empties it, so it never answers with a row older than the database.
    AccountStore::CommitMark mark{};
    bool marked = false;
    std::unordered_map<int64_t, Account> profiles;
    ~Connection() {
        for (auto& [_, st] : statements) sqlite3_finalize(st);
        sqlite3_finalize(byId);
        if (db) sqlite3_close(db);
    }
};

namespace {
// Connections of this thread, by store serial; closed when the thread ends.
thread_local std::unordered_map<uint64_t, std::unique_ptr<SqliteAccountStore::Connection>>* tConnections = nullptr;
}  // namespace

SqliteAccountStore::SqliteAccountStore(std::string path) : path_(std::move(path)), serial_(nextSerial++) {}

SqliteAccountStore::~SqliteAccountStore() {
    // Only this thread's connection can be closed here; other threads close theirs when they end.
    if (tConnections) tConnections->erase(serial_);
    if (shm_) munmap(const_cast<uint32_t*>(shm_), shmLength_);
}

// The index header lies at the start of the "-shm" file beside the database
// (the documented layout of write-ahead logging: two 48-byte copies, the
// second written first). While this server keeps a connection open, no other
// process can take the database out of that mode or remove the file.
bool SqliteAccountStore::WatchCommits() {
    const std::string shmPath = path_ + "-shm";
    const int fd = ::open(shmPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const size_t length = 4096;
    void* map = (fstat(fd, &st) == 0 && size_t(st.st_size) >= length)
                    ? mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0)
                    : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) return false;
    const auto* words = static_cast<const uint32_t*>(map);
    constexpr uint32_t kIndexVersion = 3007000;
    if (words[0] != kIndexVersion || static_cast<const unsigned char*>(map)[12] != 1) {
        munmap(map, length);
        return false;
    }
    shm_ = words;
    shmLength_ = length;
    return true;
}

bool SqliteAccountStore::ReadCommitMark(CommitMark& out) const {
    if (!shm_) return false;
    // A copy caught half-written only ever reads as a change.
    for (size_t i = 0; i < out.size(); ++i) out[i] = __atomic_load_n(&shm_[i], __ATOMIC_RELAXED);
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    return true;
}

SqliteAccountStore::Connection* SqliteAccountStore::ThisThread() {
    thread_local std::unordered_map<uint64_t, std::unique_ptr<Connection>> mine;
    tConnections = &mine;
    auto& slot = mine[serial_];
    if (slot) return slot.get();
    auto c = std::make_unique<Connection>();
    if (sqlite3_open_v2(path_.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "tumblewick-server: cannot open %s: %s\n", path_.c_str(),
                     c->db ? sqlite3_errmsg(c->db) : "out of memory");
        mine.erase(serial_);
        return nullptr;
    }
    sqlite3_busy_timeout(c->db, 5000);
    sqlite3_exec(c->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
                 nullptr, nullptr);
    slot = std::move(c);
    return slot.get();
}

std::unique_ptr<AccountStore> SqliteAccountStore::Open(const std::string& path, std::string& error) {
    // The library's memory statistics take one lock shared by every thread on
    // each allocation; the server never reads them. (Too late, and harmless,
    // when the library is already in use in this process.)
    static const bool quiet = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)quiet;
    std::unique_ptr<SqliteAccountStore> s(new SqliteAccountStore(path));
    if (!s->ThisThread()) {
        error = "cannot open the SQLite database " + path;
        return nullptr;
    }
    std::vector<Row> mode;
    if (s->Run("PRAGMA journal_mode", {}, &mode, nullptr) != Status::Ok || mode.empty() || mode[0][0] != "wal") {
        error = "the SQLite database " + path + " cannot use write-ahead logging";
        return nullptr;
    }
    if (!s->MakeSchema(error)) return nullptr;
    if (!s->WatchCommits())
        std::fprintf(stderr, "tumblewick-server: profiles of %s are read from the database every time\n", path.c_str());
    return s;
}

bool SqliteAccountStore::ReadById(int64_t id, Account& a) {
    Connection* c = ThisThread();
    if (!c) return false;
    if (shm_) {
        // The mark is taken before the row is read: a commit in between only
        // empties the cache once more.
        CommitMark now;
        (void)ReadCommitMark(now);
        if (!c->marked || now != c->mark) {
            c->profiles.clear();
            c->mark = now;
            c->marked = true;
        } else if (auto it = c->profiles.find(id); it != c->profiles.end()) {
            a = it->second;
            return true;
        }
    }
    if (!c->byId && sqlite3_prepare_v3(c->db, ToSqlite(AccountByIdSql()).c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                       &c->byId, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "tumblewick-server: statement failed to prepare: %s\n", sqlite3_errmsg(c->db));
        return false;
    }
    sqlite3_stmt* st = c->byId;
    sqlite3_bind_int64(st, 1, id);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        // Straight from the columns into texts that keep their room.
        auto text = [st](int k, std::string& out) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
            out.assign(p ? p : "", p ? size_t(sqlite3_column_bytes(st, k)) : 0);
        };
        a.id = sqlite3_column_int64(st, 0);
        text(1, a.userName);
        text(2, a.email);
        text(3, a.contactNo);
        text(4, a.firstName);
        text(5, a.lastName);
        a.coins = sqlite3_column_int64(st, 6);
        a.spinCount = sqlite3_column_int64(st, 7);
        a.gamePlayed = sqlite3_column_int64(st, 8);
        a.refCodeReward = sqlite3_column_int64(st, 9);
        a.version = sqlite3_column_int64(st, 10);
        a.isSpinActive = sqlite3_column_int64(st, 11) != 0;
        a.isActive = sqlite3_column_int64(st, 12) != 0;
        a.isConfigured = sqlite3_column_int64(st, 13) != 0;
        text(14, a.loginTime);
        text(15, a.refCode);
        text(16, a.created);
    } else if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "tumblewick-server: statement failed: %s\n", sqlite3_errmsg(c->db));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW) return false;
    if (shm_) {
        constexpr size_t kMaxProfiles = 4096;
        if (c->profiles.size() >= kMaxProfiles) c->profiles.clear();
        c->profiles[id] = a;
    }
    return true;
}

SqlAccountStore::Status SqliteAccountStore::Run(const std::string& sql, const std::vector<Value>& params,
                                                std::vector<Row>* rows, int64_t* changed) {
    Connection* c = ThisThread();
    if (!c) return Status::Error;
    sqlite3_stmt*& st = c->statements[sql];
    if (!st) {
        if (sqlite3_prepare_v3(c->db, ToSqlite(sql).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "tumblewick-server: statement failed to prepare: %s\n", sqlite3_errmsg(c->db));
            c->statements.erase(sql);
            return Status::Error;
        }
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int at = int(i) + 1;
        if (auto* n = std::get_if<int64_t>(&params[i])) sqlite3_bind_int64(st, at, *n);
        else {
            const auto& s = std::get<std::string>(params[i]);
            sqlite3_bind_text(st, at, s.data(), int(s.size()), SQLITE_STATIC);
        }
    }
    Status result = Status::Ok;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            if (rows) {
                const int n = sqlite3_column_count(st);
                Row r;
                r.resize(static_cast<size_t>(n));
                for (int k = 0; k < n; ++k)
                    if (sqlite3_column_type(st, k) != SQLITE_NULL)
                        r[size_t(k)] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                                   size_t(sqlite3_column_bytes(st, k)));
                rows->push_back(std::move(r));
            }
            continue;
        }
        if (rc == SQLITE_DONE) break;
        result = (sqlite3_extended_errcode(c->db) == SQLITE_CONSTRAINT_UNIQUE ||
                  sqlite3_extended_errcode(c->db) == SQLITE_CONSTRAINT_PRIMARYKEY)
                     ? Status::UniqueViolation
                     : Status::Error;
        if (result == Status::Error)
            std::fprintf(stderr, "tumblewick-server: statement failed: %s\n", sqlite3_errmsg(c->db));
        break;
    }
    if (changed) *changed = sqlite3_changes64(c->db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return result;
}

}  // namespace tws
