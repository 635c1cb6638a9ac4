/*
 * Signs a player in to Facebook with a code that is confirmed elsewhere, then makes Graph requests
 * with the token obtained. LogInWithReadPermissions asks for a code, OnCode shows it, and Tick,
 * which must be called regularly, drives the polling until OnPoll, an expiry or CancelSignIn ends
 * the flow through Finish. Tick also supplies the clock and runs the callbacks queued by Later.
 * Replies are matched to their sign-in by flowId_, so one from an abandoned flow is ignored. Init
 * has to succeed before either a sign-in or a Graph request can go out.
 */
#include "online/facebook/DeviceLoginFacebook.h"
#include "services/UrlEscape.h"

#include <algorithm>
#include <cmath>

#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "services/HttpClient.h"
#include "services/PreferencesStore.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"

namespace fb {

const char* SignInStateName(SignInState s) {
    switch (s) {
        case SignInState::Idle: return "idle";
        case SignInState::RequestingCode: return "requesting code";
        case SignInState::ShowingCode: return "showing code";
        case SignInState::Polling: return "polling";
        case SignInState::SignedIn: return "signed in";
        case SignInState::Declined: return "declined";
        case SignInState::Expired: return "expired";
    }
    return "idle";
}

namespace {

constexpr auto kTimeout = std::chrono::seconds(20);

std::string Text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    // Integers are accepted as text too, so an id or code sent as 123 reads as "123".
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return "";
}

// Takes a number or a text that is a number from start to end: "5" gives 5, while "5s" and an
// empty text give `def`.
double Number(const nlohmann::json& o, const char* key, double def) {
    auto it = o.find(key);
    if (it != o.end() && it->is_number()) return it->get<double>();
    if (it != o.end() && it->is_string()) {
        char* end = nullptr;
        const std::string s = it->get<std::string>();
        const double v = std::strtod(s.c_str(), &end);
        if (end && *end == '\0' && !s.empty()) return v;
    }
    return def;
}

// What a polling reply means for the flow: Pending and SlowDown keep it going, the others end it.
enum class PollAnswer { Token, Pending, SlowDown, Declined, Expired, Other };

// Reads a polling reply's error in either of its two forms.
PollAnswer ErrorKind(const nlohmann::json& error, std::string* message) {
    // The plain string form, as in OAuth replies, where the error code doubles as the message.
    if (error.is_string()) {
        const std::string e = error.get<std::string>();
        *message = e;
        if (e == "authorization_pending") return PollAnswer::Pending;
        if (e == "slow_down") return PollAnswer::SlowDown;
        if (e == "access_denied" || e == "authorization_declined") return PollAnswer::Declined;
        if (e == "expired_token") return PollAnswer::Expired;
        return PollAnswer::Other;
    }
    // The object form, as in Graph API replies. The subcode is tested before the type, and the
    // message text plays no part in the choice.
    if (error.is_object()) {
        *message = Text(error, "message");
        const int64_t sub = int64_t(Number(error, "error_subcode", 0));
        if (sub == 1349174) return PollAnswer::Pending;
        if (sub == 1349172) return PollAnswer::SlowDown;
        if (sub == 1349152) return PollAnswer::Expired;
        if (Text(error, "type") == "access_denied") return PollAnswer::Declined;
        return PollAnswer::Other;
    }
    *message = "unreadable error";
    return PollAnswer::Other;
}

bool LooksLikePicture(const tw::HttpResponse& r) {
    for (const auto& [name, value] : r.headers) {
        std::string n = name;
        // Header names are case-insensitive in HTTP, so "Content-Type" and "content-type" must
        // both match.
        for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (n == "content-type") return value.rfind("image/", 0) == 0;
    }
    return false;
}

}  // namespace

DeviceLoginFacebook::DeviceLoginFacebook() = default;

DeviceLoginFacebook::~DeviceLoginFacebook() {
    // Cancels the sign-in request only. Graph requests are not tracked by id; their callbacks stop
    // at the alive_ test.
    if (requestId_ && tw::Services::http) tw::Services::http->Cancel(requestId_);
}

// Queues a callback for Tick, so callers do not get their result while still inside their own
// call.
void DeviceLoginFacebook::Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }

// A repeated call replaces the hide handler but loads the settings only if no earlier call
// succeeded. onInit is queued even when a setting is missing, so being called back does not prove
// that sign-in is available.
void DeviceLoginFacebook::Init(InitDelegate onInit, HideDelegate onHide) {
    onHide_ = std::move(onHide);
    if (!initialized_) {
        auto* settings = tw::Services::settings;
        auto host = settings ? settings->Require(tw::Setting::GraphApiHost, "Facebook sign-in") : std::nullopt;
        auto app = settings ? settings->Require(tw::Setting::FacebookAppId, "Facebook sign-in") : std::nullopt;
        if (host && app) {
            host_ = *host;
            if (host_.back() != '/') host_ += '/';
            appId_ = *app;
            clientToken_ = settings->Get(tw::Setting::FacebookClientToken).value_or("");
            // A token kept from an earlier run lets LogInWithReadPermissions finish without
            // showing a code.
            if (tw::Services::prefs) token_ = tw::Services::prefs->Credentials().Get(kTokenKey);
            initialized_ = true;
        }
    }
    if (onInit) Later(std::move(onInit));
}

void DeviceLoginFacebook::ActivateApp() {}

// Joins the two parts with a bar: id "12" and client token "ab" give "12|ab". Without a client
// token the id stands alone.
std::string DeviceLoginFacebook::AppToken() const { return clientToken_.empty() ? appId_ : appId_ + "|" + clientToken_; }

std::string DeviceLoginFacebook::Scrub(std::string text) const {
    // Empty secrets are skipped, because find would match them at every pass and the loop would
    // not end.
    for (const std::string& secret : {token_, clientToken_})
        for (size_t at; !secret.empty() && (at = text.find(secret)) != std::string::npos;)
            text.replace(at, secret.size(), "***");
    return text;
}

void DeviceLoginFacebook::ShowGame(bool shown) {
    // Reports changes only, so Finish can ask for the game to be shown without first checking
    // whether the code screen ever covered it.
    if (covering_ == !shown) return;
    covering_ = !shown;
    if (onHide_) onHide_(shown);
}

double DeviceLoginFacebook::SecondsLeft() const {
    if (state_ != SignInState::ShowingCode && state_ != SignInState::Polling) return 0;
    // Held at 0 because the clock may have passed the deadline by the time it is read.
    return std::max(0.0, expiresAt_ - now_);
}

// Answers from the queue when nothing has to be asked of the server, and otherwise starts a new
// flow. The stored token is tested before the network client, so a restored sign-in needs no
// connection.
void DeviceLoginFacebook::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDelegate onResult) {
    if (!initialized_) {
        Later([onResult] {
            LoginResult r;
            r.Error = "Facebook is not initialised";
            if (onResult) onResult(&r);
        });
        return;
    }
    // One flow at a time: a second call is only logged, its onResult is not kept, and the first
    // caller's callback stays in place.
    if (state_ == SignInState::RequestingCode || state_ == SignInState::ShowingCode || state_ == SignInState::Polling) {
        tw::Log::Write("Facebook sign-in: already waiting for the code to be confirmed");
        return;
    }
    permissions_ = permissions;
    if (!token_.empty()) {
        // Already granted on this device: no screen.
        state_ = SignInState::SignedIn;
        Later([this, onResult] {
            LoginResult r;
            r.RawResult = nlohmann::json{{"granted_permissions", permissions_}, {"restored", true}}.dump();
            if (onResult) onResult(&r);
        });
        return;
    }
    if (!tw::Services::http) {
        Later([onResult] {
            LoginResult r;
            r.Error = "no network client";
            if (onResult) onResult(&r);
        });
        return;
    }
    onLogin_ = std::move(onResult);
    state_ = SignInState::RequestingCode;
    // A fresh number for this sign-in; raising flowId_ again makes this flow's replies outdated.
    const uint64_t flow = ++flowId_;
    std::string scope;
    // Permissions are joined with commas, so {"a", "b"} becomes "a,b".
    for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    tw::HttpRequest req{"POST", host_ + "device/login", {{"Content-Type", "application/x-www-form-urlencoded"}},
                        "access_token=" + tw::UrlEscape(AppToken()) + "&scope=" + tw::UrlEscape(scope), kTimeout};
    std::weak_ptr<int> alive = alive_;
    requestId_ = tw::Services::http->Send(std::move(req), [this, alive, flow](const tw::HttpResponse& r) {
        // Tested before requestId_ is cleared, or an outdated reply would erase the id of a newer
        // request.
        if (alive.expired() || flow != flowId_) return;
        requestId_ = 0;
        OnCode(flow, r.status, r.error, r.text);
    });
}

void DeviceLoginFacebook::OnCode(uint64_t, long, const std::string& error, const std::string& body) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    // A failed request may still carry a JSON error. That case goes on to the branch below, whose
    // message says more than the transport error.
    if (!error.empty() && !(j.is_object() && j.contains("error"))) {
        Fail("the sign-in service did not answer (" + Scrub(error) + ")");
        return;
    }
    if (!j.is_object()) {
        Fail("the sign-in service's reply is not a JSON object");
        return;
    }
    if (j.contains("error")) {
        std::string message;
        ErrorKind(j["error"], &message);
        Fail("the sign-in service refused to give a code (" + Scrub(message) + ")");
        return;
    }
    deviceCode_ = Text(j, "code");
    userCode_ = Text(j, "user_code");
    verificationUri_ = Text(j, "verification_uri");
    // All three are required: the player needs the user code and the address, and polling needs
    // the device code.
    if (deviceCode_.empty() || userCode_.empty() || verificationUri_.empty()) {
        Fail("the sign-in service's reply has no code or address");
        return;
    }
    // Clamped so that a server value can neither cause constant polling nor stall it: 0 becomes 1
    // second and 9999 becomes 600. A missing value reads as 5.
    interval_ = std::clamp(Number(j, "interval", 5), 1.0, 600.0);
    const double lifetime = std::clamp(Number(j, "expires_in", 300), 1.0, 3600.0);
    expiresAt_ = now_ + lifetime;
    // The first poll waits a full interval, as the player needs time to enter the code.
    nextPollAt_ = now_ + interval_;
    state_ = SignInState::ShowingCode;
    tw::Log::Write("Facebook sign-in: showing the code; polling every " + std::to_string(int(interval_)) + " s");
    ShowGame(false);
}

void DeviceLoginFacebook::SendPoll() {
    // The state stays as it was, so Tick tries again on its next call until the code expires.
    if (!tw::Services::http) return;
    state_ = SignInState::Polling;
    const uint64_t flow = flowId_;
    tw::HttpRequest req{"POST", host_ + "device/login_status", {{"Content-Type", "application/x-www-form-urlencoded"}},
                        "access_token=" + tw::UrlEscape(AppToken()) + "&code=" + tw::UrlEscape(deviceCode_), kTimeout};
    std::weak_ptr<int> alive = alive_;
    // While requestId_ is set, Tick sends no further poll, so a slow reply cannot lead to
    // overlapping ones.
    requestId_ = tw::Services::http->Send(std::move(req), [this, alive, flow](const tw::HttpResponse& r) {
        if (alive.expired() || flow != flowId_) return;
        requestId_ = 0;
        OnPoll(flow, r.status, r.error, r.text);
    });
}

// Reads the body whatever the HTTP status, because "not confirmed yet" is itself delivered as an
// error. Only a body that is not a JSON object counts as a failed request.
void DeviceLoginFacebook::OnPoll(uint64_t, long, const std::string& error, const std::string& body) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) {
        Fail(error.empty() ? "the sign-in service's reply is not a JSON object"
                           : "the sign-in service did not answer (" + Scrub(error) + ")");
        return;
    }
    if (j.contains("error")) {
        std::string message;
        switch (ErrorKind(j["error"], &message)) {
            // Timed from the reply, not from the sending. The flow stays in Polling, and Tick
            // sends the next request when the interval is over.
            case PollAnswer::Pending: nextPollAt_ = now_ + interval_; return;
            case PollAnswer::SlowDown:
                // The longer interval holds for the rest of this flow, and each further request to
                // slow down adds another step. OnCode sets it afresh for a new code.
                interval_ += kSlowDownStep;
                nextPollAt_ = now_ + interval_;
                tw::Log::Write("Facebook sign-in: the server asks to poll slower; every " + std::to_string(int(interval_)) +
                               " s now");
                return;
            case PollAnswer::Declined: {
                tw::Log::Write("Facebook sign-in: the player declined");
                LoginResult r;
                r.Cancelled = true;
                Finish(r, SignInState::Declined);
                return;
            }
            case PollAnswer::Expired: {
                tw::Log::Write("Facebook sign-in: the code expired");
                LoginResult r;
                r.Error = "the sign-in code expired";
                Finish(r, SignInState::Expired);
                return;
            }
            default: Fail("the sign-in service refused the sign-in (" + Scrub(message) + ")"); return;
        }
    }
    const std::string token = Text(j, "access_token");
    if (token.empty()) {
        Fail("the sign-in service answered without an access token");
        return;
    }
    token_ = token;
    // Stored so that Init can restore the sign-in at the next launch.
    if (tw::Services::prefs) tw::Services::prefs->Credentials().Set(kTokenKey, token_);
    tw::Log::Write("Facebook sign-in: signed in");
    LoginResult r;
    // The result names the permissions asked for and the lifetime, but leaves out the token
    // itself.
    r.RawResult = nlohmann::json{{"granted_permissions", permissions_}, {"expires_in", Number(j, "expires_in", 0)}}.dump();
    Finish(r, SignInState::SignedIn);
}

// The common end of a flow, whether it succeeded or not. State and screen are settled before the
// callback runs, so the callback sees a finished sign-in.
void DeviceLoginFacebook::Finish(LoginResult result, SignInState endState) {
    state_ = endState;
    deviceCode_.clear();
    ShowGame(true);
    // Moved to a local and cleared first, because the callback may start another sign-in. Clearing
    // onLogin_ afterwards would wipe the new caller's callback.
    LoginDelegate cb = std::move(onLogin_);
    onLogin_ = nullptr;
    if (cb) cb(&result);
}

void DeviceLoginFacebook::Fail(const std::string& why) {
    tw::Log::Write("Facebook sign-in: " + why);
    LoginResult r;
    r.Error = why;
    // Ends in Idle, from which a new sign-in can start.
    Finish(r, SignInState::Idle);
}

void DeviceLoginFacebook::CancelSignIn() {
    if (state_ != SignInState::RequestingCode && state_ != SignInState::ShowingCode && state_ != SignInState::Polling)
        return;
    // Raised before the request is cancelled, so a reply delivered in spite of that no longer
    // matches its flow.
    ++flowId_;
    if (requestId_ && tw::Services::http) tw::Services::http->Cancel(requestId_);
    requestId_ = 0;
    tw::Log::Write("Facebook sign-in: cancelled");
    LoginResult r;
    r.Cancelled = true;
    Finish(r, SignInState::Idle);
}

void DeviceLoginFacebook::Tick(double realNow) {
    // Set before anything else, since the deadlines below and those set by callbacks are measured
    // against it.
    now_ = realNow;
    // Deferred callbacks first; one may queue more, which wait for the next frame.
    for (size_t n = later_.size(); n > 0 && !later_.empty(); --n) {
        // Taken off the queue before it runs, because the callback may add to the same queue.
        auto fn = std::move(later_.front());
        later_.pop_front();
        fn();
    }
    if (state_ != SignInState::ShowingCode && state_ != SignInState::Polling) return;
    // Checked ahead of polling, so an expired code is not sent again. A code received at 100 with
    // a lifetime of 300 ends at 400, even if a poll is still pending.
    if (now_ >= expiresAt_) {
        ++flowId_;
        if (requestId_ && tw::Services::http) tw::Services::http->Cancel(requestId_);
        requestId_ = 0;
        tw::Log::Write("Facebook sign-in: the code expired");
        LoginResult r;
        r.Error = "the sign-in code expired";
        Finish(r, SignInState::Expired);
        return;
    }
    // Needs both no request in flight and the interval over.
    if (!requestId_ && now_ >= nextPollAt_) SendPoll();
}

void DeviceLoginFacebook::GraphGet(const std::string& path, GraphDelegate onResult) {
    if (!initialized_ || token_.empty() || !tw::Services::http) {
        Later([onResult] {
            GraphResult r;
            r.Error = "not signed in to Facebook";
            if (onResult) onResult(r);
        });
        return;
    }
    // host_ already ends in a slash, so leading ones are dropped: "/me" and "me" reach the same
    // address.
    std::string rel = path;
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    // The token travels in a header, which keeps it out of the request address.
    tw::HttpRequest req{"GET", host_ + rel, {{"Authorization", "Bearer " + token_}}, "", kTimeout};
    std::weak_ptr<int> alive = alive_;
    tw::Services::http->Send(std::move(req), [this, alive, onResult](const tw::HttpResponse& resp) {
        if (alive.expired()) return;
        // Decoded before the LogOut below, which empties token_; the scrubbing still needs its
        // value.
        const GraphResult r = DecodeGraphReply(resp, {token_, clientToken_});
        if (resp.status == 401 && !token_.empty()) {
            // Revoked or expired on the other side: the next sign-in asks for a new code.
            tw::Log::Write("Facebook sign-in: the stored access was refused; the next sign-in shows a new code");
            LogOut();
        }
        if (onResult) onResult(r);
    });
}

// Sorts a reply into a picture, an error or a dictionary. Pictures are tested first because their
// bytes are not JSON, and an error object is tested before the status because its message says
// more than the transport error.
GraphResult DeviceLoginFacebook::DecodeGraphReply(const tw::HttpResponse& resp, const std::vector<std::string>& secrets) {
    auto scrub = [&](std::string text) {
        for (const std::string& secret : secrets)
            for (size_t at; !secret.empty() && (at = text.find(secret)) != std::string::npos;)
                text.replace(at, secret.size(), "***");
        return text;
    };
    GraphResult r;
    if (resp.ok() && LooksLikePicture(resp)) {
        auto decoded = tw::DecodeImage(resp.bytes);
        if (decoded) r.Texture = decoded.picture;
        else r.Error = decoded.error;
        return r;
    }
    const auto j = nlohmann::json::parse(resp.text, nullptr, false);
    if (j.is_object() && j.contains("error")) {
        std::string message;
        ErrorKind(j["error"], &message);
        // Server messages may repeat a secret, so they are masked before they reach the caller.
        r.Error = scrub(message.empty() ? "the Graph API refused the request" : message);
    } else if (!resp.ok()) {
        r.Error = scrub(resp.error);
    } else if (j.is_object()) {
        r.ResultDictionary = j;
    } else {
        r.Error = "the Graph API's reply is not a JSON object";
    }
    return r;
}

void DeviceLoginFacebook::LogOut() {
    token_.clear();
    // The stored copy is emptied as well, or the next Init would bring the old token back.
    if (tw::Services::prefs) tw::Services::prefs->Credentials().Set(kTokenKey, "");
    // A sign-in that is still waiting is left running; CancelSignIn is what ends one.
    if (state_ == SignInState::SignedIn || state_ == SignInState::Declined || state_ == SignInState::Expired)
        state_ = SignInState::Idle;
}

}  // namespace fb
