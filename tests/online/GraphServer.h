/*
 * Plays the social graph that the sign-in tests talk to. Requests come in through server_ and
 * reach Handle, which routes on the path: a code request gets a fixed code, a poll takes the next
 * scripted answer, and the profile and own-picture routes demand the bearer token that a
 * successful poll hands out. Tests set the script and the public fields first, run a session
 * against Host(), then check the traffic with Count and Received.
 */
#pragma once
// An in-test social graph on loopback: the device sign-in (a scripted list of
// answers to the polls), the profile, and pictures.
#include <SDL.h>
#include <SDL_image.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "OnlineFixture.h"

namespace online_test {

// A square PNG of one colour.
inline std::string SolidPng(int side, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return "";
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // The picture goes through a temporary file, which disappears with the directory on return. A
    // failure to create or save it gives an empty string.
    testing_support::TempDir dir;
    const auto file = dir.path() / "p.png";
    const int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) return "";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class GraphServer {
public:
    static constexpr const char* kAppId = "app-4242";
    static constexpr const char* kClientToken = "client-tok-777";
    static constexpr const char* kAccessToken = "user-access-token-555";

    // Set the public fields before a session sends requests: Handle reads them when a request
    // arrives, and a plain assignment does not take m_ as ScriptPolls does.
    int interval = 2;
    int expiresIn = 60;
    std::string profile = R"({"id":"10001","name":"Noor Test","last_name":"Test","gender":"","email":"noor@example.test"})";
    std::string png = SolidPng(128, 20, 160, 90);

    // Answers to the polls in turn; the last one repeats.
    void ScriptPolls(std::deque<std::string> answers) {
        std::lock_guard<std::mutex> lock(m_);
        polls_ = std::move(answers);
    }
    static std::string Pending() { return R"({"error":"authorization_pending"})"; }
    static std::string SlowDown() { return R"({"error":"slow_down"})"; }
    static std::string Declined() { return R"({"error":"access_denied"})"; }
    // Here "error" is an object with numeric codes, while the other refusals carry a plain string.
    static std::string Expired() { return R"({"error":{"message":"expired","code":463,"error_subcode":1349152}})"; }
    static std::string Token() { return std::string(R"({"access_token":")") + kAccessToken + R"(","expires_in":5183944})"; }

    std::string Host() const { return server_.Url("/graph/"); }
    // Matches the start of the path, query included: "/graph/me?" counts profile requests only,
    // "/graph/me" counts the picture as well.
    size_t Count(const std::string& pathStart) const {
        size_t n = 0;
        for (auto& r : server_.Received()) n += r.path.rfind(pathStart, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<ServerRequest> Received() const { return server_.Received(); }

private:
    ServerReply Handle(const ServerRequest& req) {
        std::lock_guard<std::mutex> lock(m_);
        const std::string path = req.path;
        // %7C is the percent-encoded "|" that joins the app id and the client token in a form
        // body.
        const std::string appToken = std::string("access_token=") + kAppId + "%7C" + kClientToken;
        if (path == "/graph/device/login") {
            if (req.body.find(appToken) == std::string::npos) return {400, "Bad Request", "application/json", "{\"error\":\"app\"}"};
            return {200, "OK", "application/json",
                    "{\"code\":\"DEV-CODE-1\",\"user_code\":\"ABCD-1234\",\"verification_uri\":\"https://example.test/device\","
                    "\"expires_in\":" + std::to_string(expiresIn) + ",\"interval\":" + std::to_string(interval) + "}"};
        }
        if (path == "/graph/device/login_status") {
            if (req.body.find("code=DEV-CODE-1") == std::string::npos) return {400, "Bad Request", "application/json", "{}"};
            // An empty script means "pending" for ever. The last answer is never removed, so
            // {pending, token} gives pending once and then the token on each later poll.
            std::string a = polls_.empty() ? Pending() : polls_.front();
            if (polls_.size() > 1) polls_.pop_front();
            // The status follows from the text: an answer containing "error" goes out as 400, any
            // other as 200.
            return {a.find("\"error\"") != std::string::npos ? 400 : 200, "OK", "application/json", a};
        }
        const bool signedIn = req.Header("authorization") == std::string("Bearer ") + kAccessToken;
        if (path.rfind("/graph/me?", 0) == 0)
            return signedIn ? ServerReply{200, "OK", "application/json", profile}
                            : ServerReply{401, "Unauthorized", "application/json", "{\"error\":{\"message\":\"token\"}}"};
        if (path.rfind("/graph/me/picture", 0) == 0)
            return signedIn ? ServerReply{200, "OK", "image/png", png} : ServerReply{401, "Unauthorized", "text/plain", ""};
        // Pictures by id need no token, unlike the two routes above.
        if (path.rfind("/graph/10001/picture", 0) == 0) return {200, "OK", "image/png", png};
        return {404, "Not Found", "application/json", "{\"error\":{\"message\":\"no such path\"}}"};
    }

    std::mutex m_;
    std::deque<std::string> polls_;
    // Declared last so that the members Handle uses exist before the first request and outlive the
    // server.
    LoopbackServer server_{[this](const ServerRequest& r) { return Handle(r); }};
};

}  // namespace online_test
