#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ApiHandler.h"
#include "ServerOptions.h"
#include "StaticFiles.h"

namespace tws {

// HTTP/1.1 over TCP: one event loop per thread, the connections dealt to
// them in turn, keep-alive, no Nagle delay, bounded request sizes. Password hashing runs on a separate pool so it never stalls a loop.
// With a web folder, the paths outside the API serve its files.
class HttpServer {
public:
    HttpServer(ApiHandler& api, const ServerOptions& options);
    ~HttpServer();

    // Binds and starts serving; false with `error` when the port cannot be had.
    bool Start(std::string& error);
    int port() const { return port_; }
    // Stops every loop and waits for them.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace tws
