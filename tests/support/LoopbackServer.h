/*
 * Accepts loopback connections on a private thread, parses each request, records it, and writes
 * back what a caller-supplied function returns for it. The constructor binds the socket before
 * starting the thread; Run accepts a connection, and Serve takes it through ReadRequest, the
 * handler and the reply before the next is accepted. The handler runs on that thread, so state it
 * shares with the test needs its own locking, and a slow handler delays later connections and the
 * destructor. The request list is shared with the test under a mutex.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the client tests: one thread, one
// connection at a time, "Connection: close" on every reply. Each request is
// answered by the handler given at construction; a reply marked `silent` is
// never sent, so the client sees an address that does not answer, and one
// with `cutAfter` stops part way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tw::test {

struct ServerRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    bool HasHeader(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
    // Gives "" both for a missing header and for an empty one; HasHeader tells them apart.
    std::string Header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? "" : it->second;
    }
};

struct ServerReply {
    int status = 200;
    std::string reason = "OK";
    std::string contentType = "text/plain";
    std::string body;
    bool silent = false;
    // Sends only this many bytes of the whole reply (status line, headers and
    // body, with the full body's length announced) and then closes: a server
    // that goes away mid-reply.
    size_t cutAfter = std::string::npos;
};

class LoopbackServer {
public:
    using Handler = std::function<ServerReply(const ServerRequest&)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd_ < 0) throw std::runtime_error("socket failed");
        int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so servers running side by side do not collide;
        // getsockname below reads back the choice.
        addr.sin_port = 0;
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0)
            throw std::runtime_error("bind/listen failed");
        socklen_t len = sizeof addr;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, once the socket listens and every member is constructed, since Run uses
        // them at once.
        thread_ = std::thread([this] { Run(); });
    }

    ~LoopbackServer() {
        // The order matters: the join ends the thread's use of silentFds_ and listenFd_, so both
        // can then be closed without a lock.
        stop_ = true;
        thread_.join();
        for (int fd : silentFds_) ::close(fd);
        ::close(listenFd_);
    }

    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::vector<ServerRequest> Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            // The 10 ms limit brings an idle loop back to check stop_; a plain blocking accept
            // would keep the destructor's join waiting.
            if (::poll(&p, 1, 10) <= 0) continue;
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            Serve(fd);
        }
    }

    // Reads one request; false if the peer went away first.
    bool ReadRequest(int fd, ServerRequest& req) {
        std::string data;
        size_t headerEnd = std::string::npos;
        char buf[4096];
        // Appends one chunk to data; false after two seconds without input, on a closed connection
        // or on an error.
        auto readMore = [&]() {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, size_t(n));
            return true;
        };
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
            if (!readMore()) return false;
        const std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters
        // from 4, query included.
        const size_t sp1 = requestLine.find(' '), sp2 = requestLine.find(' ', sp1 + 1);
        req.method = requestLine.substr(0, sp1);
        req.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(pos, end - pos);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
                size_t v = colon + 1;
                while (v < line.size() && line[v] == ' ') ++v;
                // A repeated header keeps its last value.
                req.headers[name] = line.substr(v);
            }
            pos = end + 2;
        }
        const size_t length = req.HasHeader("content-length") ? std::stoul(req.Header("content-length")) : 0;
        // The read that completed the headers may already hold part of the body; the loop below
        // appends only what each further read added to data.
        req.body = data.substr(headerEnd + 4);
        while (req.body.size() < length) {
            const size_t before = data.size();
            if (!readMore()) return false;
            req.body += data.substr(before);
        }
        return true;
    }

    void Serve(int fd) {
        ServerRequest req;
        if (!ReadRequest(fd, req)) {
            ::close(fd);
            return;
        }
        {
            // Recorded before the handler runs, so a client holding its reply can count on
            // Received() listing the request. The lock is released first, so the handler may call
            // Received() itself.
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(req);
        }
        const ServerReply reply = handler_(req);
        if (reply.silent) {
            silentFds_.push_back(fd);  // held open, never answered
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        // The default npos exceeds any reply size and cuts nothing; 0 closes without sending a
        // byte.
        if (reply.cutAfter < out.size()) out.resize(reply.cutAfter);
        size_t sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a
            // SIGPIPE that would end the test process. One send may take only part of the data,
            // hence the loop.
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(fd);
    }

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> silentFds_;
    mutable std::mutex mutex_;
    std::vector<ServerRequest> received_;
};

}  // namespace tw::test
