#pragma once
#include <string>

#include "SqlAccountStore.h"

namespace tws {

// PostgreSQL through libpq: one connection per thread, statements prepared on
// first use. Several server processes may share one database.
class PostgresAccountStore : public SqlAccountStore {
public:
    static std::unique_ptr<AccountStore> Open(const std::string& address, std::string& error);
    ~PostgresAccountStore() override;
    std::string Describe() const override;

protected:
    Status Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows,
               int64_t* changed) override;
    std::string BeginText() const override { return "BEGIN"; }
    std::string LeastFunction() const override { return "LEAST"; }
    std::string IdColumn() const override { return "id BIGSERIAL PRIMARY KEY"; }

public:
    struct Connection;  // one per thread

private:
    explicit PostgresAccountStore(std::string address);
    Connection* ThisThread();
    std::string address_;
    uint64_t serial_;
};

}  // namespace tws
