/*
 * Chooses the account database by the address's prefix; an unknown prefix or an empty SQLite path
 * gives null and a message in error.
 */
#include "AccountStore.h"

#include "PostgresAccountStore.h"
#include "SqliteAccountStore.h"

namespace tws {

std::unique_ptr<AccountStore> OpenAccountStore(const std::string& spec, std::string& error) {
    if (spec.rfind("sqlite:", 0) == 0) {
        // Drops the 7 characters of the prefix: sqlite:a.db gives a.db.
        const std::string path = spec.substr(7);
        if (path.empty()) {
            error = "sqlite: needs a file path";
            return nullptr;
        }
        return SqliteAccountStore::Open(path, error);
    }
    if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0)
        return PostgresAccountStore::Open(spec, error);
    error = "unknown database address (sqlite:PATH or postgresql://...)";
    return nullptr;
}

}  // namespace tws
