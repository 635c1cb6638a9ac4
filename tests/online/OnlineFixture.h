/*
 * Runs a real headless session against servers in the same process and lets tests wait for replies
 * that arrive in real time. OnlineSession writes the settings, including the servers' addresses,
 * into its own directory, starts the session there and steps frames until a condition holds. The
 * servers must therefore exist first, as their ports are part of the settings. CloudServer keeps
 * its records behind a mutex because tests and its request handler both use them, while RawServer
 * answers from a thread of its own.
 */
#pragma once
// Real headless sessions wired to small in-test servers on loopback: a
// realtime JSON database, a social graph with its device sign-in, and a raw
// server that misbehaves on purpose.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "menus/BoardSelectionScript.h"
#include "services/HttpClient.h"
#include "services/Services.h"
#include "support/HeadlessSession.h"
#include "support/LoopbackServer.h"

namespace online_test {

using nlohmann::json;
using tw::test::LoopbackServer;
using tw::test::ServerReply;
using tw::test::ServerRequest;

// Returns the text after "key=" for the first match, without percent-decoding:
// "/db/7.json?a=1&auth=k" with "auth" gives "k". A missing key and an empty value both give "".
inline std::string QueryValue(const std::string& path, const std::string& key) {
    const size_t q = path.find('?');
    if (q == std::string::npos) return "";
    std::string rest = path.substr(q + 1);
    size_t pos = 0;
    // The test is <= so that an empty query or a trailing "&" yields one empty pair; pos then
    // becomes size + 1 and the loop ends.
    while (pos <= rest.size()) {
        size_t amp = rest.find('&', pos);
        if (amp == std::string::npos) amp = rest.size();
        const std::string pair = rest.substr(pos, amp - pos);
        // Including the "=" keeps "auth" from matching a longer key such as "author".
        if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
        pos = amp + 1;
    }
    return "";
}

// Without a "?" find returns npos, and substr then keeps the whole path.
inline std::string PathOnly(const std::string& path) { return path.substr(0, path.find('?')); }

// A realtime JSON database: whole records at /db/<id>.json, refused without the secret.
class CloudServer {
public:
    explicit CloudServer(std::string secret = "db-secret-123") : secret_(std::move(secret)) {}

    std::string Base() const { return server_.Url("/db/"); }
    void Put(const std::string& id, const std::string& json) {
        std::lock_guard<std::mutex> lock(m_);
        records_[id] = json;
    }
    // An unknown id gives "", whereas a GET for it answers with JSON null.
    std::string Record(const std::string& id) {
        std::lock_guard<std::mutex> lock(m_);
        auto it = records_.find(id);
        return it == records_.end() ? "" : it->second;
    }
    // The next GET waits until Release().
    void HoldReads() {
        std::lock_guard<std::mutex> lock(m_);
        hold_ = true;
    }
    // The lock is dropped before the notification, so the woken handler can take it at once.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(m_);
            hold_ = false;
        }
        cv_.notify_all();
    }
    // Every GET answers with this raw reply instead of the stored record.
    void OverrideReads(ServerReply reply) {
        std::lock_guard<std::mutex> lock(m_);
        override_ = reply;
        overridden_ = true;
    }
    std::vector<ServerRequest> Received() const { return server_.Received(); }
    std::vector<ServerRequest> Received(const std::string& method) const {
        std::vector<ServerRequest> out;
        for (auto& r : server_.Received())
            if (r.method == method) out.push_back(r);
        return out;
    }
    // A GET still held would otherwise wait for ever and keep its handler from returning while
    // server_ is taken down.
    ~CloudServer() { Release(); }

private:
    ServerReply Handle(const ServerRequest& req) {
        std::unique_lock<std::mutex> lock(m_);
        // The secret is checked first, so a request without it learns nothing about paths or
        // records.
        if (QueryValue(req.path, "auth") != secret_)
            return {401, "Unauthorized", "application/json", "{\"error\":\"Permission denied\"}"};
        std::string path = PathOnly(req.path);
        // 9 is the length of "/db/" plus ".json", so shorter paths are refused before the substr
        // calls below. "/db/10001.json" has 14 characters, and the id is the 14 - 9 = 5 characters
        // from index 4.
        if (path.rfind("/db/", 0) != 0 || path.size() < 9 || path.substr(path.size() - 5) != ".json")
            return {404, "Not Found", "application/json", "null"};
        const std::string id = path.substr(4, path.size() - 9);
        if (req.method == "PUT") {
            records_[id] = req.body;
            return {200, "OK", "application/json", req.body};
        }
        if (req.method == "GET") {
            // Waiting gives up m_, so Put, Record and Release can still run while a read is held.
            // The override and the record are looked up afterwards, so the reply reflects what was
            // set during the wait.
            cv_.wait(lock, [&] { return !hold_; });
            if (overridden_) return override_;
            auto it = records_.find(id);
            // An unknown id is a normal answer, 200 with null, not a 404.
            return {200, "OK", "application/json", it == records_.end() ? "null" : it->second};
        }
        return {405, "Method Not Allowed", "application/json", "{\"error\":\"method\"}"};
    }

    std::string secret_;
    std::mutex m_;
    std::condition_variable cv_;
    bool hold_ = false;
    bool overridden_ = false;
    ServerReply override_;
    std::map<std::string, std::string> records_;
    // Declared last, so the handler finds the members above already built and they outlive the
    // server.
    LoopbackServer server_{[this](const ServerRequest& r) { return Handle(r); }};
};

// A server that answers every connection with fixed raw bytes and then closes
// (a reply cut off in the middle, for instance).
class RawServer {
public:
    explicit RawServer(std::string raw) : raw_(std::move(raw)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        // The port stays 0, which lets the system choose a free one; getsockname reads it back for
        // Url().
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // The thread starts only after the socket is listening and port_ is set.
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // Waking every 10 ms at most lets the loop notice stop_ without needing another
                // connection.
                if (::poll(&p, 1, 10) <= 0) continue;
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) continue;
                std::string got;
                char buf[2048];
                // Reads up to the blank line that ends the request headers before replying. A
                // client that is silent for 2 s or hangs up ends the reading early, and the raw
                // bytes are sent all the same.
                while (got.find("\r\n\r\n") == std::string::npos) {
                    pollfd q{c, POLLIN, 0};
                    if (::poll(&q, 1, 2000) <= 0) break;
                    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    got.append(buf, size_t(n));
                }
                ::send(c, raw_.data(), raw_.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~RawServer() {
        stop_ = true;
        // Join before closing, because the thread polls fd_ until it sees stop_.
        thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    std::string raw_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A headless run whose data directory holds the given settings.
class OnlineSession {
public:
    explicit OnlineSession(const json& settings, const json& prefs = json::object()) {
        {
            std::ofstream out(dir_.path() / "settings.json");
            out << settings.dump();
        }
        BoardSelectionScript::ResetRunState();
        session_ = std::make_unique<testing_support::HeadlessSession>(dir_.str());
        // Stored values go in before the menu scene starts.
        for (auto& [k, v] : prefs.items()) session_->SetPref(k, v);
    }
    testing_support::HeadlessSession& s() { return *session_; }
    void SetPrefs(const json& prefs) {
        for (auto& [k, v] : prefs.items()) session_->SetPref(k, v);
    }
    testing_support::HeadlessSession* operator->() { return session_.get(); }

    // Frames of 1/60 s, with a short real pause each, until `done` holds or
    // `maxSeconds` of game time have passed (replies arrive in real time).
    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 10) {
        // The condition is tested before each frame, so one that already holds costs no time. The
        // limit adds up frame lengths and is independent of the time scale.
        for (double t = 0; t < maxSeconds; t += 1.0 / 60.0) {
            if (done()) return true;
            session_->engine().Frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last test covers the final frame.
        return done();
    }
    // Gives replies already on their way a moment to land, without game time passing.
    void Settle(int rounds = 30) {
        for (int i = 0; i < rounds; ++i) {
            if (tw::Services::http) tw::Services::http->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    json CloudRequests() { return session_->Send({{"cmd", "cloud"}})["requests"]; }
    size_t DoneCloudRequests() {
        size_t n = 0;
        for (auto& r : CloudRequests()) n += r["done"].get<bool>() ? 1 : 0;
        return n;
    }
    std::vector<std::string> AllLog() {
        // New lines are added to log_, so counts cover the whole run even when Log() was read
        // before.
        auto lines = session_->Log();
        log_.insert(log_.end(), lines.begin(), lines.end());
        return log_;
    }
    // Counts lines that contain the text, not occurrences: a line holding it twice counts once.
    size_t LogCount(const std::string& needle) {
        size_t n = 0;
        for (auto& l : AllLog()) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    // Declared before session_, so the session is destroyed first and its directory still exists
    // while it shuts down.
    testing_support::TempDir dir_;
    std::unique_ptr<testing_support::HeadlessSession> session_;
    std::vector<std::string> log_;
};

}  // namespace online_test
