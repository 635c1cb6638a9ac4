/*
 * Builds the server from the bottom up: store, signing key, API, then the HTTP front. Start
 * reports the first step that fails and leaves what was built in place until Stop or the
 * destructor. The port file comes last, because the port is known only once the listener is up.
 */
#include "ReferenceServer.h"

#include <sodium.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AccountStore.h"
#include "ApiHandler.h"
#include "HttpServer.h"
#include "TokenSigner.h"

namespace tws {

ReferenceServer::ReferenceServer(ServerOptions options) : options_(std::move(options)) {}

ReferenceServer::~ReferenceServer() { Stop(); }

bool ReferenceServer::Start(std::string& error) {
    if (sodium_init() < 0) {
        error = "the crypto library cannot start";
        return false;
    }
    store_ = OpenAccountStore(options_.db, error);
    if (!store_) return false;

    // The signing key: kept beside a SQLite file so tokens outlive a restart;
    // servers sharing a PostgreSQL database need one --secret-file between them.
    std::string keyPath = options_.secretFile;
    // The prefix sqlite: is seven characters, so sqlite:a.db keeps its key in a.db.key.
    if (keyPath.empty() && options_.db.rfind("sqlite:", 0) == 0) keyPath = options_.db.substr(7) + ".key";
    TokenSigner::Key key{};
    if (keyPath.empty()) {
        key = TokenSigner::RandomKey();
    } else {
        auto k = TokenSigner::LoadOrCreateKey(keyPath, error);
        if (!k) return false;
        key = *k;
    }
    api_ = std::make_unique<ApiHandler>(*store_, options_, key);

    if (options_.seedAccounts > 0) {
        // One hash serves every seeded account, so the slow hashing runs once.
        const std::string hash = api_->hasher().Hash("password");
        if (hash.empty() || !store_->Seed(options_.seedAccounts, hash, options_.startCoins)) {
            error = "the test accounts could not be added";
            return false;
        }
    }
    if (!options_.apkVersion.empty() && !store_->Setting("apkversion"))
        store_->SetSetting("apkversion", options_.apkVersion);

    http_ = std::make_unique<HttpServer>(*api_, options_);
    if (!http_->Start(error)) return false;

    if (!options_.portFile.empty()) {
        // Written under another name and then renamed, so a process waiting for the port file does
        // not read a half-written one; the inner block closes the stream before the rename.
        const std::string tmp = options_.portFile + ".new";
        {
            std::ofstream f(tmp, std::ios::trunc);
            f << http_->port() << "\n";
            if (!f) {
                error = "cannot write the port file " + options_.portFile;
                return false;
            }
        }
        std::error_code ec;
        std::filesystem::rename(tmp, options_.portFile, ec);
        if (ec) {
            error = "cannot write the port file " + options_.portFile + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Takes things down in reverse, since the HTTP front is built on the API and the API on the store.
// A second call does nothing; api() and store() must not be used afterwards.
void ReferenceServer::Stop() {
    if (http_) http_->Stop();
    http_.reset();
    api_.reset();
    store_.reset();
}

int ReferenceServer::port() const { return http_ ? http_->port() : 0; }

std::string ReferenceServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

}  // namespace tws
