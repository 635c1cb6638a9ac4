/*
 * Runs HTTP requests through a libcurl that is loaded at run time and driven from the frame loop.
 * Send builds a Transfer, hands its easy handle to the shared multi handle and returns; Poll
 * advances the transfers, during which libcurl calls OnHeader and OnBody to fill the response,
 * then finishes and delivers the completed ones. The transfer map owns each request until it is
 * cancelled or done. A request that cannot start takes the same road and reports its error from
 * the next Poll, so Send itself never calls back.
 */
#include "services/HttpClient.h"
#include "services/HttpDelivery.h"


#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include "platform/Log.h"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

namespace {

// The transfer library is loaded with the first request, not at start-up: it
// brings a TLS stack and a dozen more libraries that a run which never goes
// online has no use for.
struct CurlApi {
    // decltype only borrows the signatures from the header, so the program does not need to link
    // against libcurl. A function added here also needs a dlsym line in Curl() and a macro below
    // it.
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_version_info) version_info = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    // True only when the library was loaded and every pointer above was found.
    bool ok = false;
};

// Loads the library on the first call and keeps the outcome, good or bad, for the whole process: a
// failed load is logged once and not tried again. The library is never closed, so the pointers
// stay valid.
const CurlApi& Curl() {
    static const CurlApi api = [] {
        CurlApi a;
        // RTLD_NOW makes unresolved functions fail here rather than in the middle of a request;
        // RTLD_LOCAL keeps the library's symbols from serving later loads.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            tw::Log::Write(std::string("http: the transfer library cannot be loaded: ") + dlerror());
            return a;
        }
        // `&=` does not short-circuit, so every pointer is looked up even after one is missing.
        bool all = true;
        all &= (a.easy_setopt = reinterpret_cast<decltype(&::curl_easy_setopt)>(dlsym(lib, "curl_easy_setopt"))) != nullptr;
        all &= (a.multi_remove_handle = reinterpret_cast<decltype(&::curl_multi_remove_handle)>(dlsym(lib, "curl_multi_remove_handle"))) != nullptr;
        all &= (a.slist_append = reinterpret_cast<decltype(&::curl_slist_append)>(dlsym(lib, "curl_slist_append"))) != nullptr;
        all &= (a.easy_getinfo = reinterpret_cast<decltype(&::curl_easy_getinfo)>(dlsym(lib, "curl_easy_getinfo"))) != nullptr;
        all &= (a.version_info = reinterpret_cast<decltype(&::curl_version_info)>(dlsym(lib, "curl_version_info"))) != nullptr;
        all &= (a.slist_free_all = reinterpret_cast<decltype(&::curl_slist_free_all)>(dlsym(lib, "curl_slist_free_all"))) != nullptr;
        all &= (a.multi_strerror = reinterpret_cast<decltype(&::curl_multi_strerror)>(dlsym(lib, "curl_multi_strerror"))) != nullptr;
        all &= (a.multi_perform = reinterpret_cast<decltype(&::curl_multi_perform)>(dlsym(lib, "curl_multi_perform"))) != nullptr;
        all &= (a.multi_init = reinterpret_cast<decltype(&::curl_multi_init)>(dlsym(lib, "curl_multi_init"))) != nullptr;
        all &= (a.multi_info_read = reinterpret_cast<decltype(&::curl_multi_info_read)>(dlsym(lib, "curl_multi_info_read"))) != nullptr;
        all &= (a.multi_cleanup = reinterpret_cast<decltype(&::curl_multi_cleanup)>(dlsym(lib, "curl_multi_cleanup"))) != nullptr;
        all &= (a.multi_add_handle = reinterpret_cast<decltype(&::curl_multi_add_handle)>(dlsym(lib, "curl_multi_add_handle"))) != nullptr;
        all &= (a.global_init = reinterpret_cast<decltype(&::curl_global_init)>(dlsym(lib, "curl_global_init"))) != nullptr;
        all &= (a.easy_strerror = reinterpret_cast<decltype(&::curl_easy_strerror)>(dlsym(lib, "curl_easy_strerror"))) != nullptr;
        all &= (a.easy_init = reinterpret_cast<decltype(&::curl_easy_init)>(dlsym(lib, "curl_easy_init"))) != nullptr;
        all &= (a.easy_cleanup = reinterpret_cast<decltype(&::curl_easy_cleanup)>(dlsym(lib, "curl_easy_cleanup"))) != nullptr;
        a.ok = all;
        if (!all) tw::Log::Write("http: the transfer library lacks a function; every request will fail");
        return a;
    }();
    return api;
}

}  // namespace

#undef curl_easy_setopt
// From here on, the usual libcurl names go through the table. The macros must follow Curl(), which
// needs the real names for its types. Pointers may be null when `ok` is false, so code below calls
// them only after checking `ok`, or holding a handle that could not exist without it.
#define curl_easy_setopt Curl().easy_setopt
#define curl_multi_remove_handle Curl().multi_remove_handle
#define curl_slist_append Curl().slist_append
#undef curl_easy_getinfo
#define curl_easy_getinfo Curl().easy_getinfo
#define curl_version_info Curl().version_info
#define curl_slist_free_all Curl().slist_free_all
#define curl_multi_strerror Curl().multi_strerror
#define curl_multi_perform Curl().multi_perform
#define curl_multi_init Curl().multi_init
#define curl_multi_info_read Curl().multi_info_read
#define curl_multi_cleanup Curl().multi_cleanup
#define curl_multi_add_handle Curl().multi_add_handle
#define curl_global_init Curl().global_init
#define curl_easy_strerror Curl().easy_strerror
#define curl_easy_init Curl().easy_init
#define curl_easy_cleanup Curl().easy_cleanup

namespace tw {

namespace {

// The header keeps the multi handle as void*, so its users need not include curl.h.
CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

// curl_global_init belongs to the process, not to a client, hence the once_flag shared by all
// HttpClient objects. Call it only once Curl().ok is known to be true.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        // Without an asynchronous resolver a name lookup would stall the frame.
        if (info && !(info->features & CURL_VERSION_ASYNCHDNS))
            Log::Write("http: this libcurl resolves names synchronously; a slow DNS server can stall frames");
    });
}

// The data comes with a length and no terminator. Only the end is trimmed, so a bare "\r\n"
// becomes an empty line, which OnHeader takes as the end of the headers.
std::string TrimLine(const char* data, size_t size) {
    std::string_view s(data, size);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
    return std::string(s);
}

// Header names ignore case: "expect" equals "Expect". The unsigned char casts matter because
// tolower is undefined for negative values.
bool SameHeaderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Loopback never goes through a proxy, whatever the environment says: local
// services and the tests talk to 127.0.0.1 directly.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* env = std::getenv(name); env && *env) {
            // libcurl takes "*" as "no proxy at all" only when it is the whole list, so it cannot
            // be appended.
            if (std::string_view(env) == "*") return "*";
            list += ",";
            list += env;
            break;
        }
    }
    return list;
}

}  // namespace

// State of one request. libcurl keeps raw pointers to this object, its error buffer and its header
// list, so it must stay at one address until the easy handle is gone; moving the unique_ptr does
// not move it.
struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    Callback onDone;
    HttpResponse response;
    std::string statusLine;
    // The blank line after the headers arrived: without it a reply that stopped
    // part way through its headers would pass for an empty success.
    bool headersEnded = false;
    bool tooLarge = false;
    bool failedToStart = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list. It must already be
    // out of the multi handle, which Cancel, Poll and the client's destructor see to.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // A body of exactly 32 MiB (33554432 bytes) passes; one more byte aborts. Returning less
        // than was offered makes libcurl fail with a write error, and `tooLarge` lets Finish give
        // the real reason.
        if (self->response.bytes.size() + n > kMaxResponseBytes) {
            self->tooLarge = true;
            return 0;  // aborts the transfer
        }
        self->response.bytes.insert(self->response.bytes.end(), data, data + n);
        return n;
    }

    // Called once per header line. "Content-Type: text/html" is stored as "Content-Type" and
    // "text/html"; a line without a colon is skipped. It must return the full count, or libcurl
    // aborts the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string line = TrimLine(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after a redirect or an interim reply) starts a new header set.
            self->statusLine = line;
            self->headersEnded = false;
            self->response.headers.clear();
        } else if (line.empty()) {
            self->headersEnded = !self->statusLine.empty();
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
            self->response.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
        }
        return n;
    }

    // Turns the outcome into status, text and error; needs the easy handle still alive. The order
    // of the tests matters: an oversized body also arrives as a failed result, so it is tested
    // first. Body and headers received so far are kept even with an error, so a caller can read
    // the body of a 404.
    void Finish(CURLcode result) {
        long status = 0;
        if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
        response.text.assign(response.bytes.begin(), response.bytes.end());
        if (tooLarge) {
            response.error = "response larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        } else if (result != CURLE_OK) {
            response.error = curl_easy_strerror(result);
            if (errorBuffer[0]) response.error += std::string(": ") + errorBuffer;
        } else if (!headersEnded && !statusLine.empty()) {
            response.error = "the reply ended inside its headers";
        } else if (status >= 400) {
            response.error = !statusLine.empty() ? statusLine : "HTTP " + std::to_string(status);
        }
    }
};

// The transfer engine (and the TLS library behind it) starts with the first
// request, so a run that never goes online never loads it.
HttpClient::HttpClient() = default;

// libcurl wants easy handles removed from the multi handle before they are cleaned up, and the
// multi handle cleaned up last. Transfers that failed to start were never added to it.
HttpClient::~HttpClient() {
    for (auto& [id, transfer] : transfers_)
        if (transfer->easy && !transfer->failedToStart) curl_multi_remove_handle(Multi(multi_), transfer->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback onDone) {
    const RequestId id = nextId_++;
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->onDone = std::move(onDone);
    Transfer* t = transfer.get();
    // Stored before anything can fail, so the early returns below still leave an entry for Poll to
    // deliver.
    transfers_.emplace(id, std::move(transfer));

    // The engine is created at most once. `triedStart_` stops further attempts after a failure,
    // while a library that did not load is remembered by Curl().
    if (!multi_ && !triedStart_ && Curl().ok) {
        triedStart_ = true;
        GlobalInit();
        multi_ = curl_multi_init();
        if (!multi_) Log::Write("http: cannot create the transfer engine; every request will fail");
    }
    t->easy = multi_ ? curl_easy_init() : nullptr;
    if (!t->easy || !multi_) {
        t->failedToStart = true;
        t->response.error = "cannot start the request";
        return id;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    // Keeps libcurl from using signals, which would affect the whole process, for its timeouts.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);  // picture addresses redirect to their host
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Both the first address and any redirect are limited to HTTP and HTTPS; a redirect to a file:
    // address fails.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Tumblewick");
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());

    // A zero or negative timeout becomes 0, which libcurl reads as no limit. The connect limit is
    // the smaller of the two: a 3000 ms timeout gives 3000 ms to connect, the default 60000 ms
    // gives 5000 ms, and no limit still gives 5000 ms.
    const long timeoutMs = request.timeout.count() > 0 ? long(request.timeout.count()) : 0L;
    long connectMs = long(kConnectTimeout.count());
    if (timeoutMs > 0 && timeoutMs < connectMs) connectMs = timeoutMs;
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);

    std::string method = request.method;
    for (char& c : method) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (method.empty()) method = request.body.empty() ? "GET" : "POST";
    if (!request.body.empty() || method == "POST") {
        // The size must be set before COPYPOSTFIELDS, which otherwise measures the body with
        // strlen and stops at the first zero byte. The copy is needed because `request` is gone
        // when Send returns, long before the body is sent.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.data());
        // Post fields turn the request into a POST; this changes only the verb, so a PUT keeps its
        // body.
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "HEAD") {
        // Tells libcurl not to wait for a body, which a HEAD reply does not have; changing the
        // verb alone would leave it waiting.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    bool hasExpect = false;
    for (const auto& [name, value] : request.headers) {
        if (SameHeaderName(name, "Expect")) hasExpect = true;
        // "Name;" is how an empty header value is asked for.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    // No "100-continue" round trip before a body: it only adds latency.
    if (!hasExpect) t->headerList = curl_slist_append(t->headerList, "Expect:");
    // libcurl does not copy the list, so the Transfer keeps it until its destructor.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) {
        // The easy handle exists but is not in the multi handle; this flag keeps the other methods
        // from removing it there.
        t->failedToStart = true;
        t->response.error = "cannot start the request";
    }
    return id;
}

// Removing the handle from the engine comes before erasing, because the erase destroys the
// Transfer and its easy handle.
void HttpClient::Cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->easy && !it->second->failedToStart) curl_multi_remove_handle(Multi(multi_), it->second->easy);
    transfers_.erase(it);
}

void HttpClient::Poll() {
    if (transfers_.empty()) return;  // every frame polls; most have nothing in flight
    // Finished transfers move here, out of the map. They live until Poll returns, so a response
    // stays valid during its callback whatever that does to the map.
    std::vector<std::unique_ptr<Transfer>> done;
    // Requests that never reached the engine yield no completion message, so they are collected by
    // hand. Their error text was set in Send, and Finish is not called for them.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (it->second->failedToStart) {
            done.push_back(std::move(it->second));
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    if (multi_ && !transfers_.empty()) {
        int running = 0;
        // Does whatever work is ready and returns without waiting. An engine error is logged, and
        // completions already queued are still read.
        const CURLMcode rc = curl_multi_perform(Multi(multi_), &running);
        if (rc != CURLM_OK) Log::Write(std::string("http: transfer engine error: ") + curl_multi_strerror(rc));
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied first, because the message is no longer valid once its handle is removed.
            const CURLcode result = msg->data.result;
            curl_multi_remove_handle(Multi(multi_), msg->easy_handle);
            if (!t) continue;
            auto it = transfers_.find(t->id);
            if (it == transfers_.end()) continue;
            t->Finish(result);
            done.push_back(std::move(it->second));
            transfers_.erase(it);
        }
    }
    // Callbacks last, after our own bookkeeping, so they may send or cancel freely.
    for (auto& t : done) DeliverHttpResponse(t->onDone, t->response);
}

// A transfer leaves the map before its callback runs, so a callback sees a count without its own
// request.
size_t HttpClient::Pending() const { return transfers_.size(); }

}  // namespace tw
