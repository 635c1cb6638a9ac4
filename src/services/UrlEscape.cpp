/*
 * Percent-encodes text for use in a URL, through libcurl when it can be loaded at run time and
 * otherwise through PlainEscape. The library is looked up once, on the first call, and the outcome
 * is kept for the rest of the run.
 */
#include "services/UrlEscape.h"

#include "platform/Log.h"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

namespace tw {
namespace {

// decltype takes the signatures from curl's header without linking to the library. `ok` requires
// all four functions, so callers test it alone.
struct EscapeApi {
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_escape) easy_escape = nullptr;
    decltype(&::curl_free) free = nullptr;
    bool ok = false;
};

// Loaded on first use, like the transfer library itself (see HttpClient.cpp).
const EscapeApi& Api() {
    // A failed load is remembered too, so it is logged once and not retried. The handle stays open
    // because the pointers lead into the library.
    static const EscapeApi api = [] {
        EscapeApi a;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            Log::Write(std::string("links are escaped without the transfer library: ") + dlerror());
            return a;
        }
        a.easy_init = reinterpret_cast<decltype(a.easy_init)>(dlsym(lib, "curl_easy_init"));
        a.easy_cleanup = reinterpret_cast<decltype(a.easy_cleanup)>(dlsym(lib, "curl_easy_cleanup"));
        a.easy_escape = reinterpret_cast<decltype(a.easy_escape)>(dlsym(lib, "curl_easy_escape"));
        a.free = reinterpret_cast<decltype(a.free)>(dlsym(lib, "curl_free"));
        a.ok = a.easy_init && a.easy_cleanup && a.easy_escape && a.free;
        if (!a.ok) Log::Write("links are escaped without the transfer library: it lacks curl_easy_escape");
        return a;
    }();
    return api;
}

std::string PlainEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case: every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // A negative char would give a negative table index below.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            // A space, 0x20, gives digits 2 and 0, so "%20"; UTF-8 text is escaped byte by byte.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string UrlEscape(std::string_view text) {
    const EscapeApi& a = Api();
    // curl takes the length as an int, so longer text must not reach the cast below.
    if (!a.ok || text.size() > size_t(INT32_MAX)) return PlainEscape(text);
    CURL* h = a.easy_init();
    if (!h) return PlainEscape(text);
    char* escaped = a.easy_escape(h, text.data(), int(text.size()));
    std::string out = escaped ? std::string(escaped) : PlainEscape(text);
    // The buffer is curl's, so it goes back through curl_free, after the copy above.
    if (escaped) a.free(escaped);
    a.easy_cleanup(h);
    return out;
}

}  // namespace tw
