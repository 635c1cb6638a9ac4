/*
 * Runs SQL for the account store over libpq. Run asks ThisThread for the calling thread's
 * connection, prepares the statement if that connection has not seen it, sends the values as text
 * and turns the result into rows, a change count and a status. Connections sit in a thread-local
 * map keyed by the store's serial, so they need no lock. Open proves the database reachable before
 * it makes the schema.
 */
#include "PostgresAccountStore.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace tws {

namespace {
// Serials are not reused, so an entry left in some thread's map cannot be taken for one of a later
// store.
std::atomic<uint64_t> nextSerial{1};
}

struct PostgresAccountStore::Connection {
    PGconn* conn = nullptr;
    std::unordered_map<std::string, std::string> prepared;  // sql -> statement name
    ~Connection() {
        if (conn) PQfinish(conn);
    }
};

namespace {
thread_local std::unordered_map<uint64_t, std::unique_ptr<PostgresAccountStore::Connection>>* tConnections = nullptr;
}

PostgresAccountStore::PostgresAccountStore(std::string address) : address_(std::move(address)), serial_(nextSerial++) {}

PostgresAccountStore::~PostgresAccountStore() {
    if (tConnections) tConnections->erase(serial_);
}

std::string PostgresAccountStore::Describe() const {
    // The address without its password.
    std::string shown = address_;
    const size_t scheme = shown.find("://");
    const size_t at = shown.find('@');
    if (scheme != std::string::npos && at != std::string::npos) {
        const size_t colon = shown.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at) shown = shown.substr(0, colon) + ":***" + shown.substr(at);
    }
    return shown;
}

PostgresAccountStore::Connection* PostgresAccountStore::ThisThread() {
    thread_local std::unordered_map<uint64_t, std::unique_ptr<Connection>> mine;
    tConnections = &mine;
    auto& slot = mine[serial_];
    if (slot && PQstatus(slot->conn) == CONNECTION_OK) return slot.get();
    // A lost connection is replaced by a whole new Connection, whose empty statement map matches
    // the new session.
    auto c = std::make_unique<Connection>();
    c->conn = PQconnectdb(address_.c_str());
    if (PQstatus(c->conn) != CONNECTION_OK) {
        std::fprintf(stderr, "tumblewick-server: cannot connect to %s: %s", Describe().c_str(),
                     PQerrorMessage(c->conn));
        slot.reset();
        return nullptr;
    }
    slot = std::move(c);
    return slot.get();
}

std::unique_ptr<AccountStore> PostgresAccountStore::Open(const std::string& address, std::string& error) {
    std::unique_ptr<PostgresAccountStore> s(new PostgresAccountStore(address));
    if (!s->ThisThread()) {
        error = "cannot connect to the PostgreSQL database " + s->Describe();
        return nullptr;
    }
    // Servers starting together must not race on the tables.
    s->Run("SELECT pg_advisory_lock(7214)", {}, nullptr, nullptr);
    // An advisory lock belongs to its session; lock and unlock both run on this thread's
    // connection, and the unlock comes before ok is tested so a failed schema releases it too.
    const bool ok = s->MakeSchema(error);
    s->Run("SELECT pg_advisory_unlock(7214)", {}, nullptr, nullptr);
    if (!ok) return nullptr;
    return s;
}

SqlAccountStore::Status PostgresAccountStore::Run(const std::string& sql, const std::vector<Value>& params,
                                                  std::vector<Row>* rows, int64_t* changed) {
    Connection* c = ThisThread();
    if (!c) return Status::Error;
    auto it = c->prepared.find(sql);
    if (it == c->prepared.end()) {
        // Names run s0, s1 and so on; a statement that fails to prepare is not entered, so its
        // name is free for the next.
        const std::string name = "s" + std::to_string(c->prepared.size());
        PGresult* r = PQprepare(c->conn, name.c_str(), sql.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) std::fprintf(stderr, "tumblewick-server: statement failed to prepare: %s", PQresultErrorMessage(r));
        PQclear(r);
        if (!ok) return Status::Error;
        it = c->prepared.emplace(sql, name).first;
    }
    // Owns the text that values points into; sized up front so no pointer moves before the call.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        if (auto* n = std::get_if<int64_t>(&params[i])) texts[i] = std::to_string(*n);
        else texts[i] = std::get<std::string>(params[i]);
        values[i] = texts[i].c_str();
    }
    PGresult* r = PQexecPrepared(c->conn, it->second.c_str(), int(params.size()), values.data(), nullptr, nullptr, 0);
    Status result = Status::Ok;
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        if (rows) {
            const int n = PQntuples(r), m = PQnfields(r);
            for (int i = 0; i < n; ++i) {
                Row row;
                row.resize(static_cast<size_t>(m));
                for (int k = 0; k < m; ++k)
                    if (!PQgetisnull(r, i, k)) row[size_t(k)] = std::string(PQgetvalue(r, i, k), size_t(PQgetlength(r, i, k)));
                rows->push_back(std::move(row));
            }
        }
        if (changed) {
            const char* t = PQcmdTuples(r);
            *changed = (t && *t) ? std::strtoll(t, nullptr, 10) : 0;
        }
    } else {
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        // A duplicate key gets its own status and no log line, so callers can tell it from a
        // failure.
        result = (state && std::strcmp(state, "23505") == 0) ? Status::UniqueViolation : Status::Error;
        if (result == Status::Error) std::fprintf(stderr, "tumblewick-server: statement failed: %s", PQresultErrorMessage(r));
        // The statement is not repeated: this call still returns its error status, and the new
        // session serves the next one.
        if (PQstatus(c->conn) != CONNECTION_OK) {
            PQreset(c->conn);
            c->prepared.clear();  // a new session knows none of them
        }
    }
    PQclear(r);
    return result;
}

}  // namespace tws
