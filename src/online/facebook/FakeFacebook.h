#pragma once
#include <map>
#include <string>
#include <vector>

#include "online/facebook/FacebookSdk.h"

namespace fb {

// A Facebook platform for tests: initialisation, the sign-in result and the
// Graph replies are scripted; every call is recorded. Callbacks run on the
// next Tick, as the real one's do.
class FakeFacebook : public FacebookSdk {
public:
    bool initSucceeds = true;
    bool loggedInAtStart = false;
    // nullptr result: a sign-in that gives no result at all.
    bool loginGivesNoResult = false;
    LoginResult loginResult{"", false, "{\"granted\":true}"};
    std::map<std::string, GraphResult> graphReplies;  // by path; others answer with an error
    std::vector<std::string> calls;                   // "Init", "ActivateApp", "LogIn", "Graph <path>", "LogOut"

    bool IsInitialized() const override { return initialized_; }
    void Init(InitDelegate onInit, HideDelegate onHide) override;
    void ActivateApp() override { calls.push_back("ActivateApp"); }
    bool IsLoggedIn() const override { return loggedIn_; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDelegate onResult) override;
    void GraphGet(const std::string& path, GraphDelegate onResult) override;
    void LogOut() override;
    void Tick(double realNow) override;
    bool Busy() const override { return !later_.empty(); }

    SignInState State() const override { return loggedIn_ ? SignInState::SignedIn : SignInState::Idle; }
    std::string UserCode() const override { return ""; }
    std::string VerificationUri() const override { return ""; }
    double SecondsLeft() const override { return 0; }
    void CancelSignIn() override {}

    // While set, Graph replies wait until ReleaseGraph().
    bool holdGraph = false;
    void ReleaseGraph();

    std::vector<std::string> lastPermissions;
    HideDelegate onHide;

private:
    bool initialized_ = false;
    bool loggedIn_ = false;
    std::vector<std::function<void()>> later_;
    std::vector<std::function<void()>> held_;
};

}  // namespace fb
