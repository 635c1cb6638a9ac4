#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Image.h"

namespace fb {

// What a sign-in gave: an error text, the cancelled state, and the raw result.
struct LoginResult {
    std::string Error;
    bool Cancelled = false;
    std::string RawResult;
};

// What a Graph request gave: an error text, the decoded reply (an object), and
// a picture when the reply is an image.
struct GraphResult {
    std::string Error;
    nlohmann::json ResultDictionary = nlohmann::json::object();
    tw::Picture Texture;
};

// Where the desktop sign-in stands.
enum class SignInState { Idle, RequestingCode, ShowingCode, Polling, SignedIn, Declined, Expired };
const char* SignInStateName(SignInState s);

// The Facebook platform as the game uses it. Every callback runs on the main
// thread from a later frame, never from inside the call that asked for it.
class FacebookSdk {
public:
    using InitDelegate = std::function<void()>;
    using HideDelegate = std::function<void(bool isGameShown)>;
    using LoginDelegate = std::function<void(const LoginResult* result)>;
    using GraphDelegate = std::function<void(const GraphResult& result)>;

    virtual ~FacebookSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Initialises; `onInit` runs when it is done (also when it failed). `onHide`
    // runs with false when a sign-in screen covers the game and with true when
    // the game shows again.
    virtual void Init(InitDelegate onInit, HideDelegate onHide) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDelegate onResult) = 0;
    // A GET of the Graph API at `path` ("/me?fields=..." or "me/picture...").
    virtual void GraphGet(const std::string& path, GraphDelegate onResult) = 0;
    virtual void LogOut() = 0;

    // Once per frame, with the real (unscaled) clock in seconds: the sign-in
    // screen keeps time while game time stands still behind it.
    virtual void Tick(double realNow) = 0;
    // Whether it needs frames now (a sign-in in progress, callbacks waiting),
    // so an idle window does not sleep through it.
    virtual bool Busy() const = 0;

    // The sign-in screen: state, the short code and where to enter it, seconds
    // until the code expires, and the cancel button.
    virtual SignInState State() const = 0;
    virtual std::string UserCode() const = 0;
    virtual std::string VerificationUri() const = 0;
    virtual double SecondsLeft() const = 0;
    virtual void CancelSignIn() = 0;
};

}  // namespace fb
