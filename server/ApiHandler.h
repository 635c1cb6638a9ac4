#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "AccountStore.h"
#include "LoginRateLimiter.h"
#include "PasswordHasher.h"
#include "ServerOptions.h"
#include "TokenSigner.h"

namespace tws {

struct ApiRequest {
    std::string method;  // "GET", "POST", "PUT", ...
    std::string target;  // path and query
    std::string token;   // the x-access-token header
    std::string body;
    std::string remoteAddress;
};

struct ApiReply {
    int status = 200;
    std::string body;  // always JSON
};

// The whole web API as one function from request to reply, independent of the
// transport. Safe to call from many threads at once.
class ApiHandler {
public:
    ApiHandler(AccountStore& store, const ServerOptions& options, const TokenSigner::Key& key);

    ApiReply Handle(const ApiRequest& request);
    // The same, into a reply whose text keeps its room from the last request,
    // so a steady connection allocates nothing for its busy replies.
    void Handle(const ApiRequest& request, ApiReply& reply);
    // Requests that hash a password and so belong off the event loops.
    static bool IsSlow(const ApiRequest& request);

    // The clock the tokens and the rate limit read (tests move it).
    std::function<int64_t()> now = [] { return TokenSigner::Now(); };

    const TokenSigner& signer() const { return signer_; }
    const PasswordHasher& hasher() const { return hasher_; }

private:
    ApiReply Register(const ApiRequest& r);
    ApiReply Login(const ApiRequest& r);
    void Me(int64_t id, ApiReply& reply);
    ApiReply AddCoin(int64_t id, const ApiRequest& r);
    ApiReply SubCoin(int64_t id, const ApiRequest& r);
    ApiReply SpinUpdate(int64_t id);
    ApiReply UpdateGamePlay(int64_t id);
    ApiReply ResetReferral(int64_t id);
    void Leaderboard(ApiReply& reply);
    ApiReply GetAll(const ApiRequest& r);
    ApiReply GetApkVersion();
    ApiReply SetApkVersion(const ApiRequest& r);
    ApiReply CloudRecord(const ApiRequest& r, const std::string& path, const std::string& query);
    // The account id of a valid token, or the refusal to send.
    bool Authenticate(const ApiRequest& r, int64_t& id, ApiReply& refusal);
    std::string NowText() const;
    void ListsChanged() { listsGeneration_.fetch_add(1, std::memory_order_relaxed); }

    AccountStore& store_;
    const ServerOptions& options_;
    TokenSigner signer_;
    PasswordHasher hasher_;
    LoginRateLimiter limiter_;
    std::string dummyHash_;  // verified against for unknown e-mails, so both cost the same

    // The top-20 lists, kept as the reply text until anything commits to the
    // database where the store shows that; elsewhere until a write here or
    // the next second (other servers may share the database). Each thread
    // keeps its own copy of the text, so reading it shares nothing.
    std::atomic<uint64_t> listsGeneration_{1};
    std::mutex listsMutex_;
    std::shared_ptr<const std::string> lists_;
    uint64_t listsBuiltAt_ = 0;  // generation
    int64_t listsBuiltTime_ = 0;
    AccountStore::CommitMark listsBuiltMark_{};
    const uint64_t serial_;  // tells this handler's per-thread copies from another's
};

}  // namespace tws
