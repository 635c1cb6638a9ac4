#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tws {

// Everything the server can be told on its command line (or, for the secrets,
// through the environment, so they stay out of process listings).
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string portFile;           // written with the bound port once listening
    std::string db = "sqlite:server.sqlite3";
    int threads = 0;                // event loops; 0 = one per core
    int hashThreads = 0;            // password hashing workers; 0 = one per core
    std::string secretFile;         // token signing key, created when missing
    int64_t tokenTtlSeconds = 30LL * 24 * 3600;
    std::string listingToken;       // accepted by getAll only
    std::string adminToken;         // accepted by setapkVersion only
    std::string cloudSecret;        // the cloud record paths need it as ?auth=
    int referralBonus = 100;
    int startCoins = 1000;
    int loginLimit = 10;            // log-in attempts per address ...
    int loginWindowSeconds = 60;    // ... within this many seconds
    size_t maxBodyBytes = 16 * 1024;
    std::string hashStrength = "interactive";  // interactive | moderate | min (tests only)
    int seedAccounts = 0;           // create this many test accounts, then go on serving
    std::string apkVersion;         // published version to store at start when none is
    std::string webDir;             // static files served beside the API (the browser build)
    int parentPid = 0;              // stop when this process is gone (the game's embedded server)
    bool quiet = false;
};

// Parses argv. On --help fills `help` and returns true with `exitNow`; on a bad
// option returns false with `error`.
bool ParseServerOptions(int argc, char** argv, ServerOptions& out, std::string& error, bool& exitNow, std::string& help);

std::string ServerUsage();

}  // namespace tws
