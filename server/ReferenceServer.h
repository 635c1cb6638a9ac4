#pragma once
#include <memory>
#include <string>

#include "ServerOptions.h"

namespace tws {

class AccountStore;
class ApiHandler;
class HttpServer;

// The whole server: its database, signing key, API and listeners. The binary
// runs one; tests run one in-process on a free loopback port.
class ReferenceServer {
public:
    explicit ReferenceServer(ServerOptions options);
    ~ReferenceServer();

    // Opens the database, seeds, listens and writes the port file.
    bool Start(std::string& error);
    void Stop();
    int port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT"

    ApiHandler& api() { return *api_; }
    AccountStore& store() { return *store_; }
    const ServerOptions& options() const { return options_; }

private:
    ServerOptions options_;
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<ApiHandler> api_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace tws
