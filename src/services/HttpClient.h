#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/ImageCodec.h"

namespace tw {

struct HttpRequest {
    // Empty: POST when there is a body, GET otherwise. Any other verb is sent as given.
    std::string method;
    std::string url;
    // In order; a later header of the same name is sent as well, not merged.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent whole with its length. Without a Content-Type header a body goes as
    // "application/x-www-form-urlencoded".
    std::string body;
    // Whole request, connection included; zero means no limit of our own.
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};

struct HttpResponse {
    long status = 0;          // HTTP status; 0 when no reply arrived
    std::string text;         // the body as text
    std::vector<uint8_t> bytes;  // the same body as bytes
    std::vector<std::pair<std::string, std::string>> headers;
    // Empty on success. Network failures carry the transport's reason; an
    // HTTP status of 400 or above reads like "HTTP/1.1 404 Not Found".
    std::string error;

    bool ok() const { return error.empty(); }
};

// Non-blocking HTTP on the frame loop. Requests run inside the transport's own
// event machinery; Poll(), called once per frame, moves them along without
// waiting and then runs the completion callbacks on the caller's thread. A
// callback may send or cancel other requests. An address that does not answer
// costs nothing per frame until its timeout ends it with an error.
class HttpClient {
public:
    using RequestId = uint64_t;
    using Callback = std::function<void(const HttpResponse&)>;

    // Connection attempts give up after this long (the request timeout still
    // applies when it is shorter).
    static constexpr std::chrono::milliseconds kConnectTimeout{std::chrono::seconds(5)};
    // A reply bigger than this is cut off with an error rather than filling memory.
    static constexpr size_t kMaxResponseBytes = size_t(32) << 20;

    HttpClient();
    ~HttpClient();  // drops pending requests without calling back
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request at once; `onDone` runs exactly once from a later
    // Poll(), unless the request is cancelled first. Returns a nonzero id.
    RequestId Send(HttpRequest request, Callback onDone);
    // Drops the request; its callback never runs. Unknown ids are ignored.
    void Cancel(RequestId id);
    // Call once per frame. Never waits on the network.
    void Poll();
    // Requests sent and not yet delivered or cancelled.
    size_t Pending() const;

private:
    struct Transfer;
    void* multi_ = nullptr;
    bool triedStart_ = false;
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
};


}  // namespace tw
