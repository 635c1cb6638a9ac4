/*
 * Talks to the account server over HTTP and copies its answers into GLOBALS, Prefs, DataStorage
 * and the menu. Awake picks the transport, checks the base address and builds the endpoint
 * addresses; without a valid address the operations return before sending. Requests go through
 * Send, which records them and drops replies that outlive the controller. A log-in is a chain:
 * login gives the token, me gives the profile, and then the leaderboard is fetched. Wallet
 * changes, finished matches and wheel spins arrive through the AccountEvents hooks and are
 * mirrored to the server while an account is signed in.
 */
#include "menus/WebserviceController.h"

#include <cstdlib>

#include "menus/AccountForms.h"
#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"
#include "online/backend/BackendAddress.h"
#include "online/backend/VersionNumber.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/UiText.h"
#include "services/AccountEvents.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "services/Wallet.h"

#ifndef TW_APP_VERSION
// Used when the build defines no version. GetApkVersion parses this text to compare it with the
// published one, so it has to stay a dotted number.
#define TW_APP_VERSION "1.0.0"
#endif

using namespace tw::backend;

WebserviceController* WebserviceController::Instance = nullptr;

namespace {
constexpr const char* kMenuScene = "SignUpLoginScene";
// Marks a signed-in account of the server, as against a guest or a Facebook player.
constexpr const char* kAccountKey = "BackendLogin";

// These reply texts are compared letter for letter to tell success from refusal, so their wording,
// odd spelling included, has to match what the server sends.
constexpr const char* kRegistered = "You are successfull register";
constexpr const char* kAuthorised = "Authorised User!";
constexpr const char* kUnauthorised = "Unauthorised Login! Enter valid Credentials";
constexpr const char* kUserOk = "You get successfull user.";

// A static inside a function is built on first use, so UseTransport works even when called before
// this file's own globals are set up.
std::shared_ptr<BackendTransport>& TransportOverride() {
    static std::shared_ptr<BackendTransport> t;
    return t;
}

void Log(const std::string& line) { tw::Log::Write(line); }

// A decimal integer text, whole and in range; nullopt otherwise.
std::optional<int64_t> DecimalInteger(const std::string& s) {
    // Eighteen characters, sign included, fit in an int64_t, so strtoll below cannot overflow.
    // "-250" starts its digit check at index 1 and passes; an empty text, a lone "+" and "12.5"
    // give nullopt.
    if (s.empty() || s.size() > 18) return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    return std::strtoll(s.c_str(), nullptr, 10);
}

std::string StoredToken() { return tw::Prefs::GetString("UserToken"); }
}  // namespace

void WebserviceController::UseTransport(std::shared_ptr<BackendTransport> transport) {
    TransportOverride() = std::move(transport);
}

std::string WebserviceController::AppVersion() { return TW_APP_VERSION; }

// Judged from Prefs alone, not from any request under way. AuthRequest sets the account key and
// "Login" after reading a profile, so a first log-in does not count as signed in until that reply
// has been handled, although its token is stored earlier.
bool WebserviceController::AccountSignedIn() {
    return tw::Prefs::GetInt(kAccountKey) == 1 && tw::Prefs::GetInt("Login") == 1 &&
           tw::Prefs::GetInt("FBLogin") != 1 && !StoredToken().empty();
}

// Clearing the flag makes replies still on their way return before they touch this object. The
// hooks hold a pointer to the controller and must go with it, but only the one in charge clears
// them: the end of a later copy must not disconnect the first.
WebserviceController::~WebserviceController() {
    *alive_ = false;
    if (Instance == this) {
        Instance = nullptr;
        tw::AccountEvents::walletChanged = nullptr;
        tw::AccountEvents::matchEnded = nullptr;
        tw::AccountEvents::wheelSpun = nullptr;
    }
}

void WebserviceController::Awake() {
    if (Instance) {
        inert_ = true;  // the first one stays in charge
        return;
    }
    Instance = this;
    tw::Engine::Get().DontDestroyOnLoad(gameObject());
    // The override is read only here, so a transport set later does not reach a controller that is
    // already awake.
    transport_ = TransportOverride() ? TransportOverride() : std::make_shared<HttpBackendTransport>();

    std::optional<std::string> configured;
    if (tw::Services::settings) configured = tw::Services::settings->Get(tw::Setting::BackendUrl);
    if (!configured) {
        offReason_ = "no backend address is set";
        Log("accounts are off: " + offReason_);
        return;
    }
    std::string problem;
    if (!CheckBaseAddress(*configured, base_, problem)) {
        offReason_ = problem;
        // Emptied so that BaseAddress() does not offer a refused address; OffReason() holds the
        // explanation instead.
        base_.clear();
        Log("accounts are off: " + problem);
        return;
    }
    enabled_ = true;
    const std::string api = base_ + "/api/auth/";
    regUrl = api + "register";
    loginUrl = api + "login";
    coinAdd = api + "addCoin";
    coinSub = api + "subCoin";
    getAll = api + "getAll";
    getAuth = api + "me";
    spinApi = api + "spinUpdate";
    updateGamePlay = api + "updateGamePlay";
    leaderboardApi = api + "getT20Records";
    refbonusToNullApi = api + "resetRefCodeReward";
    setApkVersion = api + "setapkVersion";
    getApkVersion = api + "getapkVersion";
    Log("accounts: using the server at " + base_);
    // Reached only with an accepted address, so a client that is off leaves the AccountEvents
    // hooks as they were.
    ConnectMirror();
}

// Callers use MainMenu::Instance without another check after this returns true, so the pointer
// test has to stay part of the answer.
bool WebserviceController::InMenuScene() const {
    return tw::Engine::Get().activeSceneName() == kMenuScene && MainMenu::Instance;
}

size_t WebserviceController::InFlight() const {
    size_t n = 0;
    for (auto& s : sent_) n += s.done ? 0 : 1;
    return n;
}

// The body pointer chooses the method: null sends a GET, anything else a POST, even for an empty
// string. The token is put in a header only for the Token and TokenAndJson kinds and is otherwise
// ignored.
void WebserviceController::Send(const std::string& url, const std::string& path, Headers headers,
                                const std::string& token, const std::string* body, Handler onDone) {
    tw::HttpRequest req;
    req.url = url;
    if (headers == Headers::Token || headers == Headers::TokenAndJson) req.headers.push_back({"x-access-token", token});
    if (headers == Headers::Json || headers == Headers::TokenAndJson)
        req.headers.push_back({"Content-Type", "application/json"});
    if (body) req.body = *body;
    req.method = body ? "POST" : "GET";
    req.timeout = std::chrono::seconds(kRequestSeconds);
    // The reply handler keeps an index because sent_ grows with later requests and may move its
    // entries, which would break a reference. Entries must therefore not be removed or reordered.
    // The entry is added before the transport is called, so a reply delivered from inside that
    // call finds it.
    const size_t index = sent_.size();
    sent_.push_back({req.method, path, 0, false, {}});
    std::weak_ptr<bool> alive = alive_;
    transport_->Send(std::move(req), [this, alive, index, onDone = std::move(onDone)](const tw::HttpResponse& r) {
        // The lock fails once the controller is gone, and the flag covers a reply that arrives
        // while it is being destroyed. Both tests must come before sent_ or onDone is used.
        auto a = alive.lock();
        if (!a || !*a) return;
        sent_[index].done = true;
        sent_[index].status = r.status;
        // Status 0 means that no reply came, so the transport's text is the only explanation. An
        // HTTP failure is already told by its status.
        if (r.status == 0) sent_[index].error = r.error;
        if (!r.ok()) Log("WebserviceController: " + sent_[index].path + " failed: " + r.error);
        onDone(r);
    });
}

// ---- Sign-in, registration, profile -------------------------------------------------

void WebserviceController::Register(const std::string& username, const std::string& passward, const std::string& email,
                                    const std::string& number, const std::string& firstName,
                                    const std::string& lastName, const std::string& refCode) {
    // Sends the form and shows the loading cover while in the menu scene. Each outcome below
    // closes the cover and then tells the form how it went; success needs both an ok status and
    // the exact kRegistered message.
    if (!Enabled()) return;
    const std::string body = Encode(RegData{username, passward, email, number, firstName, lastName, refCode});
    if (InMenuScene()) panel::SetNow(MainMenu::Instance->loadingPanel, 1);
    Send(regUrl, "/api/auth/register", Headers::Json, "", &body, [this](const tw::HttpResponse& r) {
        auto close = [] {
            if (MainMenu::Instance) panel::SetNow(MainMenu::Instance->loadingPanel, 0);
        };
        RegRes res;
        std::string error;
        const bool decoded = Decode(r.text, res, error);
        if (!r.ok()) {
            close();
            // The server's reason, when it gave one, tells the player what to change.
            std::string reason;
            // With exceptions turned off, a body that is not JSON gives a discarded value, for
            // which is_object() is false. The reason then stays empty and the form is told only
            // whether the server was reached.
            const auto j = nlohmann::json::parse(r.text, nullptr, false);
            if (j.is_object() && j.contains("reason") && j["reason"].is_string()) reason = j["reason"];
            if (AccountForms::Instance) AccountForms::Instance->RegistrationFailed(r.status == 0, reason);
            return;
        }
        if (!decoded) {
            Log("WebserviceController: register reply not understood: " + error);
            close();
            if (AccountForms::Instance) AccountForms::Instance->RegistrationFailed(false, "");
            return;
        }
        Log("message:" + res.message);
        close();
        if (res.message != kRegistered) {
            if (AccountForms::Instance) AccountForms::Instance->RegistrationFailed(false, "");
            return;
        }
        tw::Prefs::SetString("User_Email_String", MainMenu::RegUser_Email_String);
        tw::Prefs::SetString("User_Passward_String", MainMenu::RegUser_Passward_String);
        tempEmail = tw::Prefs::GetString("User_Email_String");
        tempPw = tw::Prefs::GetString("User_Passward_String");
        if (AccountForms::Instance) AccountForms::Instance->Registered(tempEmail);
    });
}

void WebserviceController::LoginFailed(const std::string& line, bool wrongCredentials) {
    // Whatever went wrong, the player gets the form back instead of a loading cover.
    if (MainMenu::Instance) panel::SetNow(MainMenu::Instance->loadingPanel, 0);
    if (AccountForms::Instance) AccountForms::Instance->LoginFailed(line, wrongCredentials);
}

// The cover raised here stays up after a successful login reply, because the player is not signed
// in until the profile has arrived. AuthRequest lowers it in the menu scene, and LoginFailed
// lowers it on the failure paths.
void WebserviceController::Login(const std::string& email, const std::string& passward) {
    if (!Enabled()) return;
    if (MainMenu::Instance) panel::SetNow(MainMenu::Instance->loadingPanel, 1);
    const std::string body = Encode(LoginData{email, passward});
    Send(loginUrl, "/api/auth/login", Headers::Json, "", &body, [this, email, passward](const tw::HttpResponse& r) {
        LoginRes res;
        std::string error;
        const bool decoded = Decode(r.text, res, error);
        if (r.ok()) {
            if (!decoded) {
                Log("WebserviceController: login reply not understood: " + error);
                return LoginFailed(AccountForms::kNotUnderstood, false);
            }
            Log("message:" + res.message);
            Log("status:" + res.status);
            // Tells an accepted log-in from an ok reply that fits neither known message. For
            // example, kAuthorised with a status other than "Success" starts nothing and is
            // reported as not understood.
            bool started = false;
            if (res.message == kAuthorised && res.status == "Success") {
                tw::Prefs::SetString("UserToken", res.token);
                GLOBALS::authToken = tw::Prefs::GetString("UserToken");
                tw::Prefs::SetString("User_Email_String", email);
                tw::Prefs::SetString("User_Passward_String", passward);
                // Has to be set just before the call, since AuthRequest takes the flag and clears
                // it at once.
                refreshFromLogin_ = true;
                AuthRequest(GLOBALS::authToken);
                started = true;
            }
            if (res.message == kUnauthorised) return LoginFailed(AccountForms::kWrongCredentials, true);
            if (!started) LoginFailed(AccountForms::kNotUnderstood, false);
            return;
        }
        if (decoded) {
            Log("message:rs" + res.message);
            Log("status:rs" + res.status);
        }
        if (decoded && res.message == kUnauthorised) {
            if (MainMenu::Instance) {
                panel::SetNow(MainMenu::Instance->loadingPanel, 0);
                MainMenu::Instance->AutoLogin();
            }
            return LoginFailed(AccountForms::kWrongCredentials, true);
        }
        // No reply, status 429 (too many requests) and all remaining failures get separate lines,
        // so the player can tell whether to check the connection, wait or try later. The
        // wrong-credentials case has to be handled before these.
        if (r.status == 0) return LoginFailed(AccountForms::kUnreachable, false);
        if (r.status == 429) return LoginFailed(AccountForms::kTooMany, false);
        LoginFailed(AccountForms::kServerTrouble, false);
    });
}

void WebserviceController::AuthRequest(const std::string& authToken) {
    if (!Enabled()) return;
    // Taken into a local and cleared before sending, so that only the refresh started by Login
    // reports its failure on the form. A refresh started from elsewhere fails quietly, and a later
    // one does not inherit the mark.
    const bool fromLogin = refreshFromLogin_;
    refreshFromLogin_ = false;
    Send(getAuth, "/api/auth/me", Headers::TokenAndJson, authToken, nullptr, [this, fromLogin](const tw::HttpResponse& r) {
        auto failed = [&](const std::string& line) {
            // A log-in whose profile cannot be read must not leave the player behind the cover.
            if (fromLogin) LoginFailed(line, false);
        };
        if (!r.ok()) return failed(r.status == 0 ? AccountForms::kUnreachable : AccountForms::kServerTrouble);
        AuthRes res;
        std::string error;
        if (!Decode(r.text, res, error)) {
            Log("WebserviceController: profile reply not understood: " + error);
            return failed(AccountForms::kNotUnderstood);
        }
        Log("message:" + res.message);
        // The user record is optional, so this test must stay ahead of the dereference below. A
        // reply without it counts as not understood even when its status is ok.
        if (res.message != kUserOk || !res.auth || !res.user) return failed(AccountForms::kNotUnderstood);
        const UserObject& user = *res.user;
        GLOBALS::userName = user.userName;
        GLOBALS::email = user.email;
        GLOBALS::coins = tw::Wallet::Clamp(user.coinId, "account balance");
        // The server's count is 64 bits wide and the game's is 32, so it is cut to the nearest
        // limit before the cast: 3000000000 becomes 2147483647 instead of wrapping to a negative
        // number.
        GLOBALS::spinCount = int32_t(std::clamp<int64_t>(user.spinCount, INT32_MIN, INT32_MAX));
        GLOBALS::refCode = user.refCode;
        GLOBALS::refCodeReward = user.refCodeReward.value_or("");
        // A missing reward skips this block. "50" opens the referral panel in the menu scene, "0"
        // is valid but opens nothing, and a text such as "ten" ends the refresh before the name,
        // the wallet and the sign-in flags are written.
        if (user.refCodeReward) {
            const auto bonus = DecimalInteger(*user.refCodeReward);
            if (!bonus) {
                Log("WebserviceController: refCodeReward \"" + *user.refCodeReward + "\" is not a whole number");
                return failed(AccountForms::kNotUnderstood);
            }
            if (*bonus > 0 && InMenuScene()) {
                if (MainMenu::Instance->referralBonusText) MainMenu::Instance->referralBonusText->text = *user.refCodeReward;
                MainMenu::Instance->EnableDisableRefralPanel(true);
            }
        }
        // The account's name and balance become the player's, so the menu, the
        // matches and the leaderboard all show the same ones.
        DataStorage::SetName(user.userName);
        // Without the mute, taking over the server's balance would look like a wallet change of
        // the player's. With 300 on the device and 500 on the account, the mirror would send
        // addCoin for 200 the account already has.
        ++mirrorMuted_;
        DataStorage::SetCoin(GLOBALS::coins);
        --mirrorMuted_;
        tw::Prefs::SetInt(kAccountKey, 1);
        tw::Prefs::SetInt("Login", 1);
        if (InMenuScene()) {
            MainMenu::Instance->UpdateUserName();
            panel::SetNow(MainMenu::Instance->loadingPanel, 0);
            if (AccountForms::Instance) AccountForms::Instance->SignedIn();
        }
        // Follows each profile that was read successfully, whether or not a log-in started the
        // refresh.
        LeaderboardRequest(GLOBALS::authToken);
    });
}

void WebserviceController::LeaderboardRequest(const std::string& authToken) {
    if (!Enabled()) return;
    Send(leaderboardApi, "/api/auth/getT20Records", Headers::TokenAndJson, authToken, nullptr,
         [](const tw::HttpResponse& r) {
             // A failed or unreadable reply leaves the lists on screen as they are, since the form
             // is only called with decoded records.
             if (!r.ok()) return;
             LeaderboardRes res;
             std::string error;
             if (!Decode(r.text, res, error)) {
                 Log("WebserviceController: leaderboard reply not understood: " + error);
                 return;
             }
             Log("Leaderboard:" + Describe(res));
             if (AccountForms::Instance) AccountForms::Instance->FillLeaderboard(res);
         });
}

bool WebserviceController::RefreshLeaderboard() {
    if (!Enabled() || !AccountSignedIn()) return false;
    // One unanswered leaderboard request is enough, so repeated openings do not pile up. The path
    // compared here must stay the same text that LeaderboardRequest passes to Send.
    for (const SentRequest& r : sent_)
        if (!r.done && r.path == "/api/auth/getT20Records") return false;
    LeaderboardRequest(StoredToken());
    return true;
}

// ---- Coins and counters ------------------------------------------------------------------

void WebserviceController::AddCoinAmmount(int32_t reward) {
    // The amount travels through this global: AddCoinToUser sends rewardedAmount and ignores its
    // argument, so the global must be set before the call.
    GLOBALS::rewardedAmount = reward;
    AddCoinToUser(reward);
}

void WebserviceController::AddCoinToUser(int32_t) {
    if (!Enabled()) return;
    GLOBALS::authToken = StoredToken();
    // Copied because the global may have changed by the time the reply comes; ConnectMirror puts
    // the old value back as soon as the call returns.
    const int32_t amount = GLOBALS::rewardedAmount;
    const std::string body = Encode(CoinIdClass{amount});
    Send(coinAdd, "/api/auth/addCoin", Headers::TokenAndJson, GLOBALS::authToken, &body,
         [this, amount](const tw::HttpResponse& r) { HandleCoinReply(r, "addCoin", false, amount); });
}

void WebserviceController::BetCoinAmmountFromUser(int32_t coin) {
    // Works as for rewards: SubCoinToUser reads betAmount rather than its argument, so this line
    // must come first.
    GLOBALS::betAmount = coin;
    SubCoinToUser(coin);
}

void WebserviceController::SubCoinToUser(int32_t) {
    if (!Enabled()) return;
    GLOBALS::authToken = StoredToken();
    const std::string body = Encode(CoinIdClass{GLOBALS::betAmount});
    // The zero is only a filler, because HandleCoinReply uses the amount for referral bonuses
    // alone.
    Send(coinSub, "/api/auth/subCoin", Headers::TokenAndJson, GLOBALS::authToken, &body,
         [this](const tw::HttpResponse& r) { HandleCoinReply(r, "subCoin", false, 0); });
}

void WebserviceController::AddRefCoinsToUser() {
    const auto bonus = DecimalInteger(GLOBALS::refCodeReward);
    // Works on the text AuthRequest stored. Text that is not a whole number, zero, a negative
    // value and anything above INT32_MAX stop here with a log line, so the cast below keeps the
    // full value.
    if (!bonus || *bonus <= 0 || *bonus > INT32_MAX) {
        Log("WebserviceController: no referral bonus to claim (\"" + GLOBALS::refCodeReward + "\")");
        return;
    }
    AddRefferdBonusToUser(int32_t(*bonus));
}

void WebserviceController::AddRefferdBonusToUser(int32_t RefRewrd) {
    if (!Enabled()) return;
    GLOBALS::authToken = StoredToken();
    const std::string body = Encode(CoinIdClass{RefRewrd});
    // Uses the same endpoint as a normal reward; the true marks the reply as a referral, which
    // makes the handler also credit the local wallet. rewardedAmount is left alone.
    Send(coinAdd, "/api/auth/addCoin", Headers::TokenAndJson, GLOBALS::authToken, &body,
         [this, RefRewrd](const tw::HttpResponse& r) { HandleCoinReply(r, "addCoin", true, RefRewrd); });
}

// Shared by the three coin requests. The server's new totals go into GLOBALS each time, but the
// device wallet is written only for a referral, because a mirrored change started in that wallet
// and is already there.
void WebserviceController::HandleCoinReply(const tw::HttpResponse& r, const char* path, bool referral, int32_t amount) {
    if (!r.ok()) return;
    AuthRes res;
    std::string error;
    if (!Decode(r.text, res, error)) {
        Log(std::string("WebserviceController: ") + path + " reply not understood: " + error);
        return;
    }
    Log("message:" + res.message);
    if (res.message != kUserOk || !res.auth || !res.user) return;
    GLOBALS::userName = res.user->userName;
    GLOBALS::email = res.user->email;
    GLOBALS::coins = tw::Wallet::Clamp(res.user->coinId, "account balance");
    GLOBALS::spinCount = int32_t(std::clamp<int64_t>(res.user->spinCount, INT32_MIN, INT32_MAX));
    tw::Prefs::SetInt("Login", 1);
    if (referral) {
        // The bonus reaches the wallet on this device too, without being sent back.
        ++mirrorMuted_;
        DataStorage::SetCoin(tw::Wallet::Add(DataStorage::GetCoins(), amount, "referral bonus"));
        --mirrorMuted_;
    }
    if (!InMenuScene()) return;
    MainMenu::Instance->UpdateUserName();
    // The reset is requested only after the server has confirmed the added coins. If addCoin
    // fails, the handler returns earlier and this client leaves the reward on the account.
    if (referral) {
        MainMenu::Instance->EnableDisableRefralPanel(false);
        RefBonusToNull(GLOBALS::authToken);
    }
}

void WebserviceController::RefBonusToNull(const std::string& authToken) {
    if (!Enabled()) return;
    Send(refbonusToNullApi, "/api/auth/resetRefCodeReward", Headers::TokenAndJson, authToken, nullptr,
         [](const tw::HttpResponse& r) {
             if (r.ok()) {
                 AuthRes res;
                 std::string error;
                 if (Decode(r.text, res, error)) Log("message:" + res.message);
                 else Log("WebserviceController: resetRefCodeReward reply not understood: " + error);
             }
             Log(r.error);
         });
}

void WebserviceController::SpinCounterUpdate(const std::string& authToken) {
    if (!Enabled()) return;
    // The body goes without a type of its own: the transport's form default.
    const std::string body = "null";
    // The body's content is not used here, but its presence makes Send choose POST. Headers::Token
    // leaves out the JSON content type.
    Send(spinApi, "/api/auth/spinUpdate", Headers::Token, authToken, &body, [](const tw::HttpResponse& r) {
        if (!r.ok()) return;
        AuthRes res;
        std::string error;
        if (!Decode(r.text, res, error)) {
            Log("WebserviceController: spinUpdate reply not understood: " + error);
            return;
        }
        Log("message:" + res.message);
        if (res.message == kUserOk && res.auth && res.user)
            GLOBALS::spinCount = int32_t(std::clamp<int64_t>(res.user->spinCount, INT32_MIN, INT32_MAX));
    });
}

void WebserviceController::GamePlayedCounterAdded(const std::string& authToken) {
    if (!Enabled()) return;
    // A null body makes this a GET, so the request carries only the token and no count. The reply
    // is logged and changes nothing in the game.
    Send(updateGamePlay, "/api/auth/updateGamePlay", Headers::TokenAndJson, authToken, nullptr,
         [](const tw::HttpResponse& r) {
             if (!r.ok()) return;
             AuthRes res;
             std::string error;
             if (!Decode(r.text, res, error)) {
                 Log("WebserviceController: updateGamePlay reply not understood: " + error);
                 return;
             }
             Log("message:" + res.message);
         });
}

// ---- Version check and the listing --------------------------------------------------------

void WebserviceController::CheckApkUpdateAwailable() { GetApkVersion(); }

void WebserviceController::GetApkVersion() {
    if (!Enabled()) return;
    const std::string running = AppVersion();
    Send(getApkVersion, "/api/auth/getapkVersion", Headers::Json, "", nullptr, [running](const tw::HttpResponse& r) {
        if (!r.ok()) return;
        ApkversionClass res;
        std::string error;
        if (!Decode(r.text, res, error)) {
            Log("WebserviceController: getapkVersion reply not understood: " + error);
            return;
        }
        Log("apkversion:" + res.apkversion);
        // Both texts are parsed so that versions compare as numbers, not as letters. If either
        // cannot be parsed, the update panel keeps its present state.
        const auto published = VersionNumber::Parse(res.apkversion);
        const auto current = VersionNumber::Parse(running);
        if (!published || !current) {
            Log("WebserviceController: version \"" + res.apkversion + "\" is not a dotted number");
            return;
        }
        // The panel is switched both ways: a published 1.0.1 against a running 1.0.0 turns it on,
        // while equal versions turn it off.
        if (MainMenu::Instance) MainMenu::Instance->EnableDisableUpdatePanel(*published > *current);
    });
}

void WebserviceController::PUTrequest() {
    if (!Enabled()) return;
    std::optional<std::string> token;
    if (tw::Services::settings) token = tw::Services::settings->Get(tw::Setting::BackendToken);
    // Despite the method's name this sends a GET, since the body is null. The token comes from the
    // settings, not from the signed-in player, and the reply is kept only as an entry in sent_.
    Send(getAll, "/api/auth/getAll", Headers::TokenAndJson, token.value_or(""), nullptr, [](const tw::HttpResponse&) {});
}

// ---- The mirror --------------------------------------------------------------------------

void WebserviceController::ConnectMirror() {
    tw::AccountEvents::walletChanged = [this](int64_t before, int64_t after) {
        // Skips the client's own wallet writes and changes made by guests or Facebook players,
        // which have no account to update.
        if (mirrorMuted_ > 0 || !AccountSignedIn()) return;
        // The match reads these globals; the mirror leaves them as it found them.
        const int32_t keepReward = GLOBALS::rewardedAmount, keepBet = GLOBALS::betAmount;
        // The sign of the change picks the request and its size is sent as a positive number: 300
        // to 250 sends subCoin with 50. The cap is needed because the request carries 32 bits
        // while the wallet event carries 64.
        if (after > before) AddCoinAmmount(int32_t(std::min<int64_t>(after - before, INT32_MAX)));
        else BetCoinAmmountFromUser(int32_t(std::min<int64_t>(before - after, INT32_MAX)));
        // Can be restored straight away, because the amount was already encoded into the request
        // body before the call returned.
        GLOBALS::rewardedAmount = keepReward;
        GLOBALS::betAmount = keepBet;
    };
    // Sign-in and token are looked up when the event happens, so the hook stays right across
    // log-ins without being connected again.
    tw::AccountEvents::matchEnded = [this] {
        if (AccountSignedIn()) GamePlayedCounterAdded(StoredToken());
    };
    tw::AccountEvents::wheelSpun = [this] {
        if (AccountSignedIn()) SpinCounterUpdate(StoredToken());
    };
}
