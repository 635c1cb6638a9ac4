#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/cloud/Responce_Data.h"
#include "online/cloud/UserClass.h"
#include "platform/Component.h"

// The cloud copy of a Facebook player's wallet: a REST client of a realtime
// JSON database that PUTs and GETs whole records at BASE/<id>.json, with the
// database secret as the `auth` query parameter when one is set.
//
// Long-lived: the first copy becomes `instance` and survives scene loads (a
// match's payout must reach the cloud as well as the menu's reads); a later
// copy leaves it alone. Writes are fire-and-forget and outlive scene loads.
class PlayerScores_SendToFirebase : public tw::Component {
public:
    static PlayerScores_SendToFirebase* instance;

    std::string image_url;
    std::string logintime;
    int32_t score = 0;
    Responce_Data Responce_DataObject;
    UserClass userClassInstance;
    std::string firebaseRealtimeDBUrl;

    ~PlayerScores_SendToFirebase() override;
    void Awake() override;

    // Writes the whole record of `fb_Userid` with this balance.
    void SendData(const std::string& fb_Userid, const std::string& user_name, const std::string& Firbase_token_id,
                  int32_t coin);
    // Reads the record of `fb_Userid` into the wallet. A record that does not
    // exist yet is created from the local wallet; a reply that arrives after a
    // local wallet write made since the read was sent leaves the newer local
    // balance in place and writes it to the cloud. An id is read once per run
    // until ForgetReads (sign-out).
    void GetData(const std::string& fb_Userid);
    // Diagnostic listing of the database root.
    void GetAllData();
    // Sign-out: drops reads in flight and lets the next sign-in read again.
    void ForgetReads();

    // Requests sent so far, for the driver (no secrets: the path has no query).
    struct Request {
        std::string method;
        std::string path;
        long status = 0;      // HTTP status; 0 while pending or when no reply came
        bool done = false;
        std::string error;    // empty on success
    };
    const std::vector<Request>& Requests() const { return requests_; }

    // A Facebook id is used as a path segment: only these characters pass.
    static bool IsSafeId(const std::string& id);

private:
    std::optional<std::string> RecordUrl(const std::string& id, std::string* path) const;
    std::optional<std::string> BaseUrl() const;
    std::string WithSecret(std::string url) const;
    std::string Scrub(std::string text) const;
    size_t Track(const std::string& method, const std::string& path);
    void Finished(size_t index, long status, const std::string& error);
    void OnRead(const std::string& id, uint64_t serialAtSend, long status, const std::string& error, const std::string& body);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<Request> requests_;
    uint64_t writeSerial_ = 0;   // local wallet writes of a Facebook player so far
    uint64_t readEpoch_ = 0;     // bumped by ForgetReads: older replies are dropped
    std::set<std::string> readIds_;
};
