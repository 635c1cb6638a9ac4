/*
 * Drives a server inside the test process over loopback sockets, so tests check real HTTP answers.
 * RunningServer owns the server and its temporary directory; its helpers add the path prefix, JSON
 * body and token header and hand them to Request, which sends, reads until the peer closes and
 * splits the bytes into a Reply. A refused connection or an answer that does not start as HTTP/1.1
 * leaves status 0, so a status check fails without a crash. An account has to be registered before
 * Login can return the token that later calls pass on.
 */
#pragma once
// The reference server started in-process on a free loopback port, and a small
// blocking HTTP client for talking to it the way any client would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ReferenceServer.h"
#include "support/HeadlessSession.h"

namespace server_test {

using nlohmann::json;

struct Reply {
    int status = 0;
    std::string body;
    std::string head;  // status line and headers
    // The first header of this name (any case), or "<none>".
    std::string Header(const std::string& name) const {
        auto lower = [](std::string s) {
            for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        // The colon belongs to the text compared, so a longer name that merely starts with this
        // one cannot match.
        const std::string want = lower(name) + ":";
        // `at` stays on the line break before the line to look at, so the status line, which has
        // none before it, is skipped.
        for (size_t at = head.find("\r\n"); at != std::string::npos && at + 2 < head.size();) {
            const size_t end = head.find("\r\n", at + 2);
            const std::string line = head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
            if (lower(line.substr(0, want.size())) == want) {
                const size_t v = line.find_first_not_of(' ', want.size());
                return v == std::string::npos ? "" : line.substr(v);
            }
            at = end;
        }
        return "<none>";
    }
    // With exceptions switched off, a body that is not JSON yields a discarded value instead of
    // throwing.
    json Json() const { return json::parse(body, nullptr, false); }
};

// One request on a fresh connection; the raw bytes are sent as given when `raw` is set.
inline Reply Request(int port, const std::string& method, const std::string& target, const std::string& body = "",
                     const std::map<std::string, std::string>& headers = {}, const std::string& raw = "") {
    Reply r;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return r;
    }
    std::string req = raw;
    if (req.empty()) {
        // The read loop below ends only when the peer closes or the read fails, so the request
        // asks for a close; a `raw` request has to ask for it itself.
        req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (auto& [k, v] : headers) req += k + ": " + v + "\r\n";
        // POST and PUT state their length even when the body is empty, as "Content-Length: 0".
        if (!body.empty() || method == "POST" || method == "PUT") req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        req += "\r\n" + body;
    }
    for (size_t sent = 0; sent < req.size();) {
        // One send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed peer into an error, where SIGPIPE would end the test program.
        const ssize_t n = ::send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    std::string in;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, size_t(n));
    }
    ::close(fd);
    if (in.rfind("HTTP/1.1 ", 0) != 0) return r;
    // "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 404 Not Found" the three digits start
    // at index 9.
    r.status = std::stoi(in.substr(9, 3));
    const size_t head = in.find("\r\n\r\n");
    if (head != std::string::npos) {
        // The cut drops the last header's line break, which is why Header accepts a line that ends
        // with the text.
        r.head = in.substr(0, head);
        r.body = in.substr(head + 4);
    }
    return r;
}

inline tws::ServerOptions TestOptions(const std::string& db) {
    tws::ServerOptions o;
    // Port 0 lets the system pick a free one, so the real number is known only from port() after
    // the start.
    o.port = 0;
    o.db = db;
    o.threads = 2;
    o.hashThreads = 2;
    o.hashStrength = "min";
    o.listingToken = "listing-token-for-tests";
    o.adminToken = "admin-token-for-tests";
    o.cloudSecret = "cloud-secret-for-tests";
    o.loginLimit = 1000;  // tests log in many players from one address
    o.quiet = true;
    return o;
}

// A running server with its SQLite database in a temporary directory.
class RunningServer {
public:
    explicit RunningServer(tws::ServerOptions o = TestOptions("")) {
        // An empty database name means a fresh file in this object's own directory; a name given
        // by the caller is kept.
        if (o.db.empty()) o.db = "sqlite:" + (dir_.path() / "server.sqlite3").string();
        server_ = std::make_unique<tws::ReferenceServer>(o);
        std::string error;
        ok_ = server_->Start(error);
        EXPECT_TRUE(ok_) << error;
    }
    ~RunningServer() { server_->Stop(); }

    tws::ReferenceServer& server() { return *server_; }
    int port() const { return server_->port(); }
    const testing_support::TempDir& dir() const { return dir_; }

    Reply Post(const std::string& endpoint, const json& body, const std::string& token = "") {
        std::map<std::string, std::string> h{{"Content-Type", "application/json"}};
        if (!token.empty()) h["x-access-token"] = token;
        return Request(port(), "POST", "/api/auth/" + endpoint, body.dump(), h);
    }
    Reply Get(const std::string& endpoint, const std::string& token = "") {
        std::map<std::string, std::string> h{{"Content-Type", "application/json"}};
        if (!token.empty()) h["x-access-token"] = token;
        return Request(port(), "GET", "/api/auth/" + endpoint, "", h);
    }
    Reply Register(const std::string& name, const std::string& email, const std::string& password = "pw",
                   const std::string& refCode = "") {
        return Post("register", {{"userName", name}, {"password", password}, {"email", email}, {"contactNo", "5551234"},
                                 {"firstName", "F"}, {"lastName", "L"}, {"refCode", refCode}});
    }
    std::string Login(const std::string& email, const std::string& password = "pw") {
        Reply r = Post("login", {{"email", email}, {"password", password}});
        EXPECT_EQ(r.status, 200) << r.body;
        return r.Json().value("token", "");
    }
    // Registers and logs in; the token.
    std::string NewPlayer(const std::string& name, const std::string& refCode = "") {
        const std::string email = name + "@example.test";
        EXPECT_EQ(Register(name, email, "pw", refCode).status, 200);
        return Login(email);
    }

private:
    // Declared before server_, so the server object is destroyed before the directory its database
    // lies in.
    testing_support::TempDir dir_;
    std::unique_ptr<tws::ReferenceServer> server_;
    bool ok_ = false;
};

}  // namespace server_test
