/*
 * Mirrors a player's coin balance to a JSON database and reads it back into the wallet. Awake
 * hooks SendData into DataStorage::cloudWriter, while GetData asks for a record and OnRead decides
 * whether the cloud or the local balance wins. Two counters settle late replies: writeSerial_
 * shows that a write came during a read, and readEpoch_ that the reads were forgotten meanwhile.
 * Track and Finished keep a log of the requests, holding paths without their query and errors
 * passed through Scrub.
 */
#include "online/cloud/PlayerScores_SendToFirebase.h"
#include "services/UrlEscape.h"

#include <ctime>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/HttpClient.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"

PlayerScores_SendToFirebase* PlayerScores_SendToFirebase::instance = nullptr;

namespace {

constexpr auto kTimeout = std::chrono::seconds(30);

// The path part of an address, without its query.
std::string PathOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : url.find('/', start + 3);
    if (start == std::string::npos) return "/";
    const size_t q = url.find('?', start);
    return url.substr(start, q == std::string::npos ? std::string::npos : q - start);
}

// The device's local date and time, as a text.
std::string LocalTimeText() {
    int64_t now = std::time(nullptr);
    int offset = 0;
    if (tw::Engine::Exists()) {
        now = tw::Engine::Get().device.UtcNowMicros() / tw::Device::kMicrosPerSecond;
        offset = tw::Engine::Get().device.UtcOffsetSeconds();
    }
    // The offset is added first, so that gmtime_r, which knows no time zone, yields the local
    // clock: 10:00:00 UTC with an offset of 7200 reads 12:00:00. Without an engine the offset
    // stays 0 and the text is in UTC.
    const std::time_t local = std::time_t(now + offset);
    std::tm tm{};
    gmtime_r(&local, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

PlayerScores_SendToFirebase::~PlayerScores_SendToFirebase() {
    // A later copy never took over the hook, so its end must not remove it. For the owner the hook
    // has to go, because its lambda holds `this`.
    if (instance == this) {
        instance = nullptr;
        DataStorage::cloudWriter = nullptr;
    }
}

void PlayerScores_SendToFirebase::Awake() {
    if (instance) return;
    instance = this;
    tw::Engine::Get().DontDestroyOnLoad(gameObject());
    if (auto base = BaseUrl()) firebaseRealtimeDBUrl = *base;
    DataStorage::cloudWriter = [this](const std::string& id, const std::string& name, const std::string& token,
                                      int32_t coin) { SendData(id, name, token, coin); };
}

// Accepts 1 to 128 characters. A '/', '.' or '?' in an id would change which address RecordUrl
// builds, so "a/b" is refused while "a-b_1" passes.
bool PlayerScores_SendToFirebase::IsSafeId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    // Read as unsigned char because isalnum is undefined for negative values, which bytes above
    // 127 can be in a plain char.
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

std::optional<std::string> PlayerScores_SendToFirebase::BaseUrl() const {
    if (!tw::Services::settings) return std::nullopt;
    auto base = tw::Services::settings->Require(tw::Setting::CloudDatabaseUrl, "cloud score copy");
    if (!base) return std::nullopt;
    // Callers append "<id>.json" directly, so the base must end in a slash.
    if (base->back() != '/') *base += '/';
    return base;
}

std::string PlayerScores_SendToFirebase::WithSecret(std::string url) const {
    if (!tw::Services::settings) return url;
    // The secret joins an existing query with '&' and otherwise opens one with '?'. Escaping keeps
    // its own special characters from splitting the query.
    if (auto secret = tw::Services::settings->Get(tw::Setting::CloudDatabaseSecret))
        url += (url.find('?') == std::string::npos ? "?auth=" : "&auth=") + tw::UrlEscape(*secret);
    return url;
}

std::string PlayerScores_SendToFirebase::Scrub(std::string text) const {
    if (!tw::Services::settings) return text;
    auto secret = tw::Services::settings->Get(tw::Setting::CloudDatabaseSecret);
    if (!secret) return text;
    // Both spellings are masked, since an error text may quote the address, where the secret
    // stands escaped. An empty string is skipped because find would match it forever.
    for (const std::string& s : {*secret, tw::UrlEscape(*secret)})
        for (size_t at; !s.empty() && (at = text.find(s)) != std::string::npos;) text.replace(at, s.size(), "***");
    return text;
}

std::optional<std::string> PlayerScores_SendToFirebase::RecordUrl(const std::string& id, std::string* path) const {
    if (!IsSafeId(id)) {
        tw::Log::Write("cloud score copy: \"" + id.substr(0, 40) + "\" is not a usable player id; nothing sent");
        return std::nullopt;
    }
    auto base = BaseUrl();
    if (!base) return std::nullopt;
    const std::string url = *base + id + ".json";
    // The path is taken before WithSecret runs, so what Track stores has no credentials in it.
    if (path) *path = PathOf(url);
    return WithSecret(url);
}

// Hands out an index, not a reference, because a later push_back may move the vector's elements
// while a reply is still pending.
size_t PlayerScores_SendToFirebase::Track(const std::string& method, const std::string& path) {
    requests_.push_back({method, path, 0, false, ""});
    return requests_.size() - 1;
}

void PlayerScores_SendToFirebase::Finished(size_t index, long status, const std::string& error) {
    if (index >= requests_.size()) return;
    requests_[index].status = status;
    requests_[index].done = true;
    requests_[index].error = Scrub(error);
}

void PlayerScores_SendToFirebase::SendData(const std::string& fb_Userid, const std::string& user_name,
                                           const std::string& Firbase_token_id, int32_t coin) {
    // Counted before the checks below, so a read in flight is seen as older even when this write
    // ends up not being sent.
    ++writeSerial_;
    std::string graph = tw::Services::settings ? tw::Services::settings->Get(tw::Setting::GraphApiHost).value_or("") : "";
    if (!graph.empty() && graph.back() != '/') graph += '/';
    image_url = graph + fb_Userid + "/picture?type=large";
    logintime = LocalTimeText();
    score = 0;
    userClassInstance = UserClass{fb_Userid, user_name, Firbase_token_id, image_url, logintime, 0, coin};

    std::string path;
    auto url = RecordUrl(fb_Userid, &path);
    if (!url || !tw::Services::http) return;
    const size_t index = Track("PUT", path);
    // A reply may come after this component is gone. alive_ dies with it, so the callback tests
    // the weak pointer before it touches any member.
    std::weak_ptr<int> alive = alive_;
    tw::HttpRequest req{"PUT", *url, {{"Content-Type", "application/json"}}, userClassInstance.ToJson(), kTimeout};
    tw::Services::http->Send(std::move(req), [this, alive, index](const tw::HttpResponse& r) {
        if (alive.expired()) return;
        Finished(index, r.status, r.error);
        // Fire-and-forget: a failed write leaves the record stale until the next one.
        if (!r.ok()) tw::Log::Write("cloud score copy: the record was not written (" + Scrub(r.error) + ")");
    });
}

void PlayerScores_SendToFirebase::GetData(const std::string& fb_Userid) {
    if (readIds_.count(fb_Userid)) return;  // this run already has the cloud balance of this player
    std::string path;
    auto url = RecordUrl(fb_Userid, &path);
    if (!url || !tw::Services::http) return;
    // Marked once the request is certain to go out: a call stopped by a missing setting or client
    // can be repeated, while a second call during the read sends nothing.
    readIds_.insert(fb_Userid);
    const size_t index = Track("GET", path);
    // Both counters are copied at send time, and the reply compares the copies with their values
    // on arrival.
    const uint64_t serial = writeSerial_, epoch = readEpoch_;
    std::weak_ptr<int> alive = alive_;
    tw::Services::http->Send({"GET", *url, {}, "", kTimeout},
                             [this, alive, index, serial, epoch, fb_Userid](const tw::HttpResponse& r) {
                                 if (alive.expired()) return;
                                 // The log entry is completed before the epoch test, so a dropped
                                 // reply does not stay pending in Requests().
                                 Finished(index, r.status, r.error);
                                 if (epoch != readEpoch_) return;  // signed out since
                                 OnRead(fb_Userid, serial, r.status, r.error, r.text);
                             });
}

// Turns a reply into one of five outcomes: failed, invalid, missing, outdated or accepted. Only a
// failed request frees the id for another read; an invalid record keeps it marked until
// ForgetReads.
void PlayerScores_SendToFirebase::OnRead(const std::string& id, uint64_t serialAtSend, long status,
                                         const std::string& error, const std::string& body) {
    if (!error.empty()) {
        readIds_.erase(id);  // the next sign-in or launch tries again
        tw::Log::Write("cloud score copy: the record could not be read (" + Scrub(error) + "); the wallet is unchanged");
        return;
    }
    UserClassRead read = UserClass::FromJson(body);
    if (read.kind == UserClassRead::Kind::Invalid) {
        tw::Log::Write("cloud score copy: " + read.problem + "; the wallet is unchanged");
        return;
    }
    if (read.kind == UserClassRead::Kind::Missing) {
        // A first sign-in on any device: the wallet on this one starts the record.
        GLOBALS::coins = DataStorage::GetCoins();
        tw::Log::Write("cloud score copy: no record yet for this player; creating it with " +
                       std::to_string(GLOBALS::coins) + " coins");
        DataStorage::SetCoin(GLOBALS::coins);
        return;
    }
    // For example, a read sent at serial 3 that returns at serial 4 had a SendData call in
    // between, so its balance must not replace the local one.
    if (writeSerial_ != serialAtSend) {
        // The wallet changed here after the read was sent: the reply is older.
        const int32_t local = DataStorage::GetCoins();
        tw::Log::Write("cloud score copy: the wallet changed while the record was read; keeping " +
                       std::to_string(local) + " coins and writing them back");
        DataStorage::SetCoin(local);
        return;
    }
    userClassInstance = read.record;
    tw::Log::Write("Coin From Firebse DB : " + std::to_string(userClassInstance.coin));
    GLOBALS::coins = userClassInstance.coin;
    DataStorage::SetCoin(GLOBALS::coins);
}

void PlayerScores_SendToFirebase::GetAllData() {
    auto base = BaseUrl();
    if (!base || !tw::Services::http) return;
    // The base is logged without the secret, which is added just for the request itself.
    const size_t index = Track("GET", PathOf(*base));
    std::weak_ptr<int> alive = alive_;
    tw::Services::http->Send({"GET", WithSecret(*base), {}, "", kTimeout}, [this, alive, index](const tw::HttpResponse& r) {
        if (alive.expired()) return;
        Finished(index, r.status, r.error);
        if (!r.ok()) return;
        tw::Log::Write("userdata" + r.text);
        // The listing goes to Responce_DataObject and the log; the wallet and readIds_ are not
        // touched.
        Responce_DataObject = Responce_Data::FromJson(r.text);
        for (const auto& entry : Responce_DataObject.gameData) tw::Log::Write("score: " + std::to_string(entry.score));
    });
}

void PlayerScores_SendToFirebase::ForgetReads() {
    // Requests in flight are not cancelled. A read sent at epoch 0 finds epoch 1 on return, and
    // GetData's callback stops before OnRead.
    ++readEpoch_;
    readIds_.clear();
}
