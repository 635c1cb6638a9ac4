// The browser's form of the HTTP client: requests go through the browser's
// fetch (emscripten's fetch API). The browser finishes them between frames;
// Poll() hands the finished ones to their callbacks on the frame loop, as on a
// desktop. The page's own origin rules apply (the server must allow it).
#include "services/HttpClient.h"
#include "services/HttpDelivery.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>

#include "platform/Log.h"

namespace tw {

namespace {

// What the browser fills in. Owned by its transfer; when the transfer goes
// away first (cancelled), the fetch's completion frees it instead.
struct FetchState {
    HttpResponse response;
    emscripten_fetch_t* fetch = nullptr;
    // Set by Complete once the response is filled in; until then Poll leaves the transfer waiting.
    bool finished = false;
    bool orphaned = false;
    // Kept alive for the fetch: it reads them when it starts.
    std::string method;
    std::string body;
    std::vector<std::string> headerStrings;
    // Points into headerStrings as name, value, name, value and a closing null, the form the fetch
    // takes its headers in.
    std::vector<const char*> headerPointers;
};

// Gives the phrase Complete puts after the status number. A status not listed gets none: 404
// becomes "HTTP/1.1 404 Not Found", 418 just "HTTP/1.1 418".
std::string ReasonFor(unsigned short status) {
    switch (status) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 409: return "Conflict";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        default: return "";
    }
}

// Splits the browser's raw header text into name and value pairs, one per line. A line without a
// colon is dropped, and no headers at all leave the list as it was.
void ReadHeaders(emscripten_fetch_t* f, HttpResponse& r) {
    const size_t n = emscripten_fetch_get_response_headers_length(f);
    if (n == 0) return;
    // One extra byte leaves room for the terminator; the text is then cut at its first NUL so no
    // padding reaches the parser.
    std::string raw(n + 1, '\0');
    emscripten_fetch_get_response_headers(f, raw.data(), raw.size());
    raw.resize(std::strlen(raw.c_str()));
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t end = raw.find('\n', pos);
        if (end == std::string::npos) end = raw.size();
        std::string line = raw.substr(pos, end - pos);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // The first colon divides the line, so a value may contain more of them. For
        // "Content-Type: text/html" the colon is at 12 and the value starts at 14, past the space.
        if (auto colon = line.find(':'); colon != std::string::npos) {
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            r.headers.emplace_back(line.substr(0, colon), line.substr(v));
        }
        pos = end + 1;
    }
}

// Both fetch callbacks end here. It copies the reply into the state the transfer shares and marks
// it finished; the user's callback is left to Poll.
void Complete(emscripten_fetch_t* f, bool transportOk) {
    auto* t = static_cast<FetchState*>(f->userData);
    if (!t || t->orphaned) {  // cancelled meanwhile
        emscripten_fetch_close(f);
        delete t;
        return;
    }
    HttpResponse& r = t->response;
    r.status = f->status;
    // An oversized body is not copied, but the status and headers still are.
    if (f->numBytes > HttpClient::kMaxResponseBytes) {
        r.error = "response larger than " + std::to_string(HttpClient::kMaxResponseBytes) + " bytes";
    } else if (f->data && f->numBytes > 0) {
        r.bytes.assign(reinterpret_cast<const uint8_t*>(f->data), reinterpret_cast<const uint8_t*>(f->data) + f->numBytes);
        r.text.assign(f->data, size_t(f->numBytes));
    }
    ReadHeaders(f, r);
    // An error set above stays, so an oversized reply with status 500 reports its size. A 4xx or
    // 5xx reply keeps its body next to the error text.
    if (r.error.empty()) {
        if (f->status == 0) {
            r.error = "the request failed in the browser (no reply, or refused by its origin rules)";
        } else if (f->status >= 400) {
            const std::string reason = ReasonFor(f->status);
            r.error = "HTTP/1.1 " + std::to_string(f->status) + (reason.empty() ? "" : " " + reason);
        } else if (!transportOk) {
            r.error = "the request failed in the browser";
        }
    }
    t->fetch = nullptr;
    t->finished = true;
    // Closing frees the fetch and its data, so body, status and headers must have been copied by
    // now.
    emscripten_fetch_close(f);
}

void OnSuccess(emscripten_fetch_t* f) { Complete(f, true); }
void OnError(emscripten_fetch_t* f) { Complete(f, false); }

}  // namespace

// One request as the client sees it. The FetchState is a separate allocation because the browser
// may still hold a pointer to it after the transfer is erased.
struct HttpClient::Transfer {
    RequestId id = 0;
    Callback onDone;
    FetchState* state = new FetchState;
    bool failedToStart = false;

    ~Transfer() {
        // A fetch still running frees its state when it ends.
        if (state->fetch && !state->finished) state->orphaned = true;
        else delete state;
    }
};

HttpClient::HttpClient() = default;

// Destroying the transfers orphans the fetches still running; their callbacks are dropped with
// them.
HttpClient::~HttpClient() { transfers_.clear(); }

// Registers the transfer before anything can fail, so a request that cannot start still gets its
// id and has its error delivered by Poll, not from inside this call.
HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback onDone) {
    const RequestId id = nextId_++;
    auto transfer = std::make_unique<Transfer>();
    Transfer* t = transfer.get();
    t->id = id;
    t->onDone = std::move(onDone);
    transfers_.emplace(id, std::move(transfer));

    std::string method = request.method;
    for (char& c : method) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Without a method, an empty body means GET and any other body POST.
    if (method.empty()) method = request.body.empty() ? "GET" : "POST";
    FetchState* st = t->state;
    // The fetch attributes hold the method in a 32-byte array, so 31 characters and the terminator
    // are the most that strcpy below may write.
    if (method.size() >= 32) {
        t->failedToStart = true;
        st->response.error = "cannot start the request";
        return id;
    }
    st->method = method;
    st->body = std::move(request.body);
    bool hasType = false;
    for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower == "content-type") hasType = true;
        st->headerStrings.push_back(name);
        st->headerStrings.push_back(value);
    }
    if (!st->body.empty() && !hasType) {
        st->headerStrings.push_back("Content-Type");
        st->headerStrings.push_back("application/x-www-form-urlencoded");
    }
    // Pointers are taken only when the list is complete: a later push_back could move the strings
    // and leave them dangling.
    for (const auto& s : st->headerStrings) st->headerPointers.push_back(s.c_str());
    st->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, st->method.c_str());
    // Has the whole body in memory at completion, where Complete reads it.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = st;
    attr.requestHeaders = st->headerPointers.data();
    // Zero means no limit. A negative count is turned into zero too, since cast to unsigned, -1
    // would become 4294967295.
    attr.timeoutMSecs = request.timeout.count() > 0 ? unsigned(request.timeout.count()) : 0;
    if (!st->body.empty()) {
        attr.requestData = st->body.data();
        attr.requestDataSize = st->body.size();
    }
    st->fetch = emscripten_fetch(&attr, request.url.c_str());
    if (!st->fetch) {
        t->failedToStart = true;
        st->response.error = "cannot start the request";
    }
    return id;
}

// Erasing the transfer drops its callback. An id that is unknown or already delivered is ignored.
void HttpClient::Cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    transfers_.erase(it);
}

void HttpClient::Poll() {
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (it->second->state->finished || it->second->failedToStart) {
            done.push_back(std::move(it->second));
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run only after the finished transfers have left the map, so one that calls Send or
    // Cancel cannot upset the loop above.
    for (auto& t : done) DeliverHttpResponse(t->onDone, t->state->response);
}

size_t HttpClient::Pending() const { return transfers_.size(); }

}  // namespace tw
