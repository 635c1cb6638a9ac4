/*
 * Checks an address in stages: strip trailing slashes, match the scheme, isolate the host, then
 * allow http only for loopback hosts. Each refusal writes `problem` and leaves `normalized`
 * untouched. The host is cut out for the checks alone, while the result keeps the port.
 */
#include "online/backend/BackendAddress.h"

#include <arpa/inet.h>

#include <cctype>

namespace tw::backend {

namespace {
bool IsLoopbackHost(std::string host) {
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "[::1]") return true;
    in_addr a{};
    if (inet_pton(AF_INET, host.c_str(), &a) == 1) return (ntohl(a.s_addr) >> 24) == 127;
    return false;
}
}  // namespace

bool CheckBaseAddress(const std::string& address, std::string& normalized, std::string& problem) {
    std::string a = address;
    while (!a.empty() && a.back() == '/') a.pop_back();  // a trailing slash is forgiven
    std::string scheme;
    if (a.rfind("https://", 0) == 0) scheme = "https";
    else if (a.rfind("http://", 0) == 0) scheme = "http";
    else {
        problem = "the backend address must start with https://";
        return false;
    }
    const std::string rest = a.substr(scheme.size() + 3);
    if (rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos) {
        problem = "the backend address must be scheme and host only, like https://accounts.example.org";
        return false;
    }
    // The host without its port ("[::1]:8080", "127.0.0.1:8080", "host").
    std::string host = rest;
    if (host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos) {
            problem = "the backend address has an unclosed [";
            return false;
        }
        // The brackets stay, since IsLoopbackHost compares against "[::1]".
        host = host.substr(0, close + 1);
    } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) {
        problem = "the backend address has no host";
        return false;
    }
    if (scheme == "http" && !IsLoopbackHost(host)) {
        problem = "plain http:// is only allowed for this machine (127.0.0.1, localhost); use https://";
        return false;
    }
    normalized = scheme + "://" + rest;
    return true;
}

}  // namespace tw::backend
