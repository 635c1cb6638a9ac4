#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/backend/BackendRecords.h"
#include "online/backend/BackendTransport.h"
#include "platform/Component.h"

// The account server's client: registration, log-in and profile refresh, coin,
// spin, game-count and referral updates, the leaderboard and the version
// check. One long-lived object: the first one created is `Instance` and
// survives every scene load; a later copy sends nothing. Requests never wait
// on the network inside a frame; each handles only its own reply.
class WebserviceController : public tw::Component {
public:
    static WebserviceController* Instance;

    // Endpoint addresses: the base address of the settings and the path.
    std::string regUrl, loginUrl, coinAdd, coinSub, getAll, getAuth, spinApi, updateGamePlay, leaderboardApi,
        refbonusToNullApi, setApkVersion, getApkVersion;
    // E-mail and password of the last successful registration (memory only).
    std::string tempEmail, tempPw;

    // Replaces the network for every controller created afterwards (tests);
    // null goes back to the real HTTP client.
    static void UseTransport(std::shared_ptr<tw::backend::BackendTransport> transport);
    // The running game's version (one value of the build).
    static std::string AppVersion();

    ~WebserviceController() override;
    void Awake() override;

    // True when a valid backend address is set; every operation is off otherwise.
    bool Enabled() const { return enabled_ && !inert_; }
    // The base address in use, or the reason the client is off.
    const std::string& BaseAddress() const { return base_; }
    const std::string& OffReason() const { return offReason_; }
    // True while a backend account (not a guest or Facebook player) is signed in.
    static bool AccountSignedIn();

    // ---- Sign-in, registration, profile -----------------------------------------
    void Register(const std::string& username, const std::string& passward, const std::string& email,
                  const std::string& number, const std::string& firstName, const std::string& lastName,
                  const std::string& refCode);
    void Login(const std::string& email, const std::string& passward);
    void AuthRequest(const std::string& authToken);
    void LeaderboardRequest(const std::string& authToken);
    // Opening the leaderboard on a later start shows fresh lists: asks for them with
    // the stored token when an account is signed in and no such request is on its
    // way. False when nothing was sent.
    bool RefreshLeaderboard();

    // ---- Coins and counters -------------------------------------------------------
    void AddCoinAmmount(int32_t reward);
    void AddCoinToUser(int32_t Coin);
    void BetCoinAmmountFromUser(int32_t coin);
    void SubCoinToUser(int32_t Coin);
    void AddRefCoinsToUser();
    void AddRefferdBonusToUser(int32_t RefRewrd);
    void RefBonusToNull(const std::string& authToken);
    void SpinCounterUpdate(const std::string& authToken);
    void GamePlayedCounterAdded(const std::string& authToken);

    // ---- Version check and the listing ---------------------------------------------
    void CheckApkUpdateAwailable();
    void GetApkVersion();
    void PUTrequest();

    // What has been sent this run, in order (no bodies, tokens or passwords).
    struct SentRequest {
        std::string method, path;
        long status = 0;     // 0 until answered (or when no reply came)
        bool done = false;
        std::string error;   // transport failure, when there was one
    };
    const std::vector<SentRequest>& Sent() const { return sent_; }
    size_t InFlight() const;

    // Backend requests give up after this long, so a server that never answers
    // cannot hold the player behind the loading cover.
    static constexpr int kRequestSeconds = 20;

private:
    enum class Headers { None, Json, Token, TokenAndJson };
    using Handler = std::function<void(const tw::HttpResponse&)>;
    void Send(const std::string& url, const std::string& path, Headers headers, const std::string& token,
              const std::string* body, Handler onDone);
    void HandleCoinReply(const tw::HttpResponse& r, const char* path, bool referral, int32_t amount);
    void LoginFailed(const std::string& line, bool wrongCredentials);
    void ConnectMirror();
    bool InMenuScene() const;

    bool enabled_ = false;
    bool inert_ = false;  // a later copy
    std::string base_, offReason_;
    std::shared_ptr<tw::backend::BackendTransport> transport_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<SentRequest> sent_;
    bool refreshFromLogin_ = false;  // the profile refresh of a log-in chain
    int mirrorMuted_ = 0;            // wallet writes of the client itself are not echoed
};
