#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "online/facebook/FacebookSdk.h"
#include "services/HttpClient.h"

namespace fb {

// The desktop form of the Facebook platform: the OAuth device sign-in (the
// game shows an address and a short code, the player confirms on any phone,
// the game polls at the interval the server gives until the sign-in
// completes, is declined or the code expires), then Graph API requests with
// the access token. Addresses and identifiers come from the settings:
// graph_api_host, facebook_app_id and facebook_client_token.
//
// Requests (form-encoded POSTs, JSON replies):
//   HOST device/login         access_token=<app id>|<client token>&scope=<permissions>
//       -> {"code","user_code","verification_uri","expires_in","interval"}
//   HOST device/login_status  access_token=<app id>|<client token>&code=<code>
//       -> {"access_token","expires_in"}, or an error: a text (authorization_pending,
//          slow_down, access_denied, expired_token) or an object with an error_subcode
//          (1349174 pending, 1349172 slow down, 1349152 expired)
// Graph GETs send the player's token as "Authorization: Bearer". The token is
// kept in the protected credential storage, so a later launch is signed in
// without a new code. Neither token ever reaches the log.
class DeviceLoginFacebook : public FacebookSdk {
public:
    DeviceLoginFacebook();
    ~DeviceLoginFacebook() override;

    bool IsInitialized() const override { return initialized_; }
    void Init(InitDelegate onInit, HideDelegate onHide) override;
    void ActivateApp() override;
    bool IsLoggedIn() const override { return !token_.empty(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDelegate onResult) override;
    void GraphGet(const std::string& path, GraphDelegate onResult) override;
    void LogOut() override;
    void Tick(double realNow) override;
    bool Busy() const override {
        return !later_.empty() || state_ == SignInState::RequestingCode || state_ == SignInState::ShowingCode ||
               state_ == SignInState::Polling;
    }

    SignInState State() const override { return state_; }
    std::string UserCode() const override { return userCode_; }
    std::string VerificationUri() const override { return verificationUri_; }
    double SecondsLeft() const override;
    void CancelSignIn() override;

    // A Graph API reply as the game reads it: a picture when it is an image,
    // otherwise a JSON object or an error text (with `secrets` taken out).
    static GraphResult DecodeGraphReply(const tw::HttpResponse& response, const std::vector<std::string>& secrets = {});

    // Where the stored access token lives in the credential storage.
    static constexpr const char* kTokenKey = "fb_access_token";
    // Seconds added to the polling interval when the server asks to slow down.
    static constexpr double kSlowDownStep = 5.0;

private:
    void Later(std::function<void()> fn);
    void Finish(LoginResult result, SignInState endState);
    void Fail(const std::string& why);
    void OnCode(uint64_t flowId, long status, const std::string& error, const std::string& body);
    void SendPoll();
    void OnPoll(uint64_t flowId, long status, const std::string& error, const std::string& body);
    std::string AppToken() const;
    std::string Scrub(std::string text) const;
    void ShowGame(bool shown);

    bool initialized_ = false;
    std::string host_, appId_, clientToken_;
    std::string token_;
    HideDelegate onHide_;
    bool covering_ = false;
    std::deque<std::function<void()>> later_;
    double now_ = 0;

    SignInState state_ = SignInState::Idle;
    LoginDelegate onLogin_;
    std::vector<std::string> permissions_;
    uint64_t flowId_ = 0;       // the sign-in in progress; replies of older ones are dropped
    uint64_t requestId_ = 0;    // its request in flight, 0 none
    std::string deviceCode_, userCode_, verificationUri_;
    double interval_ = 5, nextPollAt_ = 0, expiresAt_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace fb
