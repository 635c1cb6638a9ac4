// The browser build in a real browser: headless Chromium loads the page from a
// loopback server, and the test plays through the page's driver hook (the same
// JSON lines the headless build reads): guest sign-in by taps, a whole match
// against the computer, then a reload that must find the name and the wallet
// kept. Chromium runs with its background traffic off and every host but the
// loopback page unreachable, so nothing leaves the machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/HeadlessSession.h"
#include "support/LoopbackServer.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::TempDir;
using tw::test::LoopbackServer;
using tw::test::ServerReply;
using tw::test::ServerRequest;

namespace {

const fs::path kRoot = fs::path(TW_BINARY_PATH).parent_path().parent_path();
const fs::path kSite = kRoot / "build-web" / "site";

std::optional<std::string> FindChromium() {
    for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"})
        if (fs::exists(p)) return std::string(p);
    return std::nullopt;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ContentType(const fs::path& p) {
    const std::string ext = p.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript";
    if (ext == ".wasm") return "application/wasm";
    return "application/octet-stream";
}

std::string FromBase64(const std::string& in) {
    static const std::string k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0, bits = -8;
    for (char c : in) {
        const size_t d = k.find(c);
        if (d == std::string::npos) continue;
        val = (val << 6) + int(d);
        bits += 6;
        if (bits >= 0) {
            out.push_back(char((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// The page, its files, and the driver feed: the test queues lines, the page
// fetches them one at a time and posts each answer back.
class PageServer {
public:
    PageServer()
        : server_([this](const ServerRequest& r) { return Handle(r); }) {}

    int port() const { return server_.port(); }

    json Send(const json& line, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        std::unique_lock lock(mutex_);
        lines_.push_back(line.dump());
        if (!cv_.wait_for(lock, timeout, [&] { return !answers_.empty(); }))
            throw std::runtime_error("the page did not answer " + line.dump() + "; page log:\n" + log_);
        const std::string a = answers_.front();
        answers_.pop_front();
        return json::parse(a);
    }
    std::string log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    ServerReply Handle(const ServerRequest& r) {
        ServerReply reply;
        std::string path = r.path.substr(0, r.path.find('?'));
        if (path == "/driver/next") {
            std::lock_guard lock(mutex_);
            if (lines_.empty()) {
                reply.status = 204;
                reply.reason = "No Content";
                return reply;
            }
            reply.body = lines_.front();
            lines_.pop_front();
            return reply;
        }
        if (path == "/driver/answer") {
            std::lock_guard lock(mutex_);
            answers_.push_back(r.body);
            cv_.notify_all();
            return reply;
        }
        if (path == "/driver/log") {
            std::lock_guard lock(mutex_);
            log_ += r.body + "\n";
            return reply;
        }
        if (path == "/") path = "/index.html";
        const fs::path file = kSite / path.substr(1);
        if (path.find("..") != std::string::npos || !fs::is_regular_file(file)) {
            reply.status = 404;
            reply.reason = "Not Found";
            return reply;
        }
        reply.contentType = ContentType(file);
        reply.body = ReadFile(file);
        return reply;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::string> lines_;
    std::deque<std::string> answers_;
    std::string log_;
    LoopbackServer server_;
};

// Headless Chromium on the page; stopped (and its profile removed) at the end.
class Browser {
public:
    Browser(const std::string& chromium, const std::string& url, int width, int height) {
        std::vector<std::string> args = {
            chromium,
            "--headless",
            "--disable-gpu",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-default-apps",
            "--disable-extensions",
            "--disable-breakpad",
            "--metrics-recording-only",
            "--disable-features=MediaRouter,OptimizationHints,Translate",
            // Nothing but the loopback page: other names do not resolve, and
            // anything that still tries goes to a proxy that is not there.
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
            "--proxy-server=http://127.0.0.1:9",
            "--proxy-bypass-list=127.0.0.1",
            "--autoplay-policy=no-user-gesture-required",
            "--user-data-dir=" + profile_.str(),
            "--window-size=" + std::to_string(width) + "," + std::to_string(height),
            url,
        };
        if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");  // Chromium refuses root otherwise
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = (profile_.path() / "chromium.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        if (posix_spawn(&pid_, chromium.c_str(), &actions, &attr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    ~Browser() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    bool started() const { return pid_ > 0; }

private:
    TempDir profile_;
    pid_t pid_ = -1;
};

class BrowserGame : public ::testing::Test {
protected:
    void SetUp() override {
        chromium_ = FindChromium();
        if (!chromium_) GTEST_SKIP() << "no Chromium on this machine";
        if (!fs::exists(kSite / "tumblewick.wasm")) GTEST_SKIP() << "no browser build in " << kSite << " (tools/web.sh)";
    }
    void Open(int width, int height) {
        server_ = std::make_unique<PageServer>();
        const std::string url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/index.html?driver=/driver";
        browser_ = std::make_unique<Browser>(*chromium_, url, width, height);
        ASSERT_TRUE(browser_->started());
    }
    json Send(const json& line) {
        json a = server_->Send(line);
        EXPECT_TRUE(a.value("ok", false)) << line.dump() << " -> " << a.dump();
        return a;
    }
    json Step(double seconds) { return Send({{"cmd", "step"}, {"seconds", seconds}}); }
    json Tap(const std::string& name) { return Send({{"cmd", "tap"}, {"name", name}}); }
    void TapAndSettle(const std::string& name) {
        const json r = Tap(name);
        EXPECT_EQ(r.value("hit", json()).is_string() ? r["hit"].get<std::string>() : "<nothing>",
                  name.substr(name.rfind('/') + 1));
        Step(0.35);
    }
    void Screenshot(const std::string& file) {
        const json a = Send({{"cmd", "screenshot"}, {"path", "/tmp/shot.png"}});
        const std::string png = FromBase64(a.value("png_base64", ""));
        ASSERT_GT(png.size(), 1000u) << "no picture came back";
        fs::create_directories(kRoot / "build-web" / "screens");
        std::ofstream(kRoot / "build-web" / "screens" / file, std::ios::binary) << png;
    }
    // The face the next roll of the seat to move is given: the exact count onto
    // the final cell for its most advanced token when one is that close, else a
    // six (to leave home, or to run), never a third six in a row (the dice throw
    // that one away). A match goes by in a few hundred rolls this way.
    static int FastFace(const json& m) {
        const int seat = m["turn"].get<int>();
        const int final = m["winning"].get<int>() - 1;
        const bool sixAllowed = m["sixes"].get<int>() < 2;
        int best = -1;
        for (const json& t : m["tokens"])
            if (t["seat"] == seat && t["pos"].get<int>() >= 0 && t["pos"].get<int>() < final) best = std::max(best, t["pos"].get<int>());
        if (best >= 0 && final - best < 6) return final - best;
        return sixAllowed ? 6 : 5;
    }
    // Plays seat 0 by taps (the dice, then the most advanced token the game marks
    // as movable) while the computer plays seat 2, each roll's face queued just
    // before it, until the match ends or `checks` looks at it have passed (a
    // second of game time each); true when it ended. `atComputerTurn` runs once,
    // when the computer is about to roll.
    bool Play(int checks, const std::function<void()>& atComputerTurn = {}) {
        bool computerSeen = false;
        for (int i = 0; i < checks; ++i) {
            const json m = Send({{"cmd", "match"}});
            if (m["gameOver"].get<bool>()) return true;
            const bool moving = m["moving"].get<bool>();
            if (m["canRoll"].get<bool>() && !moving)
                Send({{"cmd", "dice"}, {"clear", true}, {"faces", {FastFace(m)}}});
            if (m["turn"] != 0 && m["canRoll"].get<bool>() && !moving && !computerSeen && atComputerTurn) {
                computerSeen = true;
                atComputerTurn();
                continue;
            }
            if (m["turn"] == 0 && !moving) {
                if (m["canRoll"].get<bool>()) {
                    Tap("G_Dice");
                } else {
                    const json* pick = nullptr;
                    for (const json& t : m["tokens"])
                        if (t["seat"] == 0 && t.value("marker", false) && (!pick || t["pos"] > (*pick)["pos"])) pick = &t;
                    if (pick) Tap((*pick)["name"].get<std::string>());
                }
            }
            Step(1.0);
        }
        return false;
    }

    std::optional<std::string> chromium_;
    std::unique_ptr<PageServer> server_;
    std::unique_ptr<Browser> browser_;
};

TEST_F(BrowserGame, GuestPlaysAMatchAndFindsNameAndWalletAfterAReload) {
    Open(390, 844);
    const json page = Send({{"cmd", "page"}});
    RecordProperty("first_frame_ms", std::to_string(page.value("firstFrameMs", -1.0)));
    std::printf("page ready after %.0f ms, first frame after %.0f ms\n", page.value("readyMs", -1.0),
                page.value("firstFrameMs", -1.0));
    // Headless Chromium keeps windows at least 500 wide: the canvas follows the
    // window it has, and the pictures are drawn at the phone's size.
    EXPECT_GE(page["width"].get<int>(), 390);
    Send({{"cmd", "screen"}, {"width", 390}, {"height", 844}});

    Step(0.2);  // the start-up scene hands over to the menu
    Step(1.5);  // the sign-in screen opens
    Screenshot("390x844-signin.png");
    TapAndSettle("Name_Edit_Pressed");
    Send({{"cmd", "erase"}, {"name", "Enter_Name_Field"}, {"count", 400}});
    Send({{"cmd", "type"}, {"name", "Enter_Name_Field"}, {"text", "Wren"}});
    TapAndSettle("Enter_Name_Function");
    Screenshot("390x844-menu.png");

    // Win chances off, and high dice queued: the same match by taps, only shorter.
    Send({{"cmd", "set_pref"}, {"key", "WIN_CHANCES"}, {"value", 0}});
    TapAndSettle("LUDOBtn");
    TapAndSettle("OnClickVsComputer");
    TapAndSettle("P_CompBoardSelection/Two_Players");
    Tap("P_CompBoardSelection/OnClickPlay");
    Step(3);
    ASSERT_EQ(Send({{"cmd", "scene"}})["scene"], "VsComputerLudo");
    Screenshot("390x844-match.png");
    // The frame rate while the computer's roll and move animate in real time.
    json frames;
    const bool ended = Play(700, [&] { frames = Send({{"cmd", "fps"}, {"seconds", 4}}); });
    ASSERT_TRUE(ended) << "the match did not end; page log:\n" << server_->log();
    ASSERT_TRUE(frames.is_object());
    std::printf("frames: %s\n", frames.dump().c_str());
    RecordProperty("fps", std::to_string(frames.value("fps", 0.0)));
    EXPECT_GT(frames["gameFrames"].get<int>(), 0) << "the game ran no frames of its own";
    Step(3);
    Screenshot("390x844-result.png");
    const json result = Send({{"cmd", "match"}});
    EXPECT_TRUE(result["gameOver"].get<bool>());
    EXPECT_FALSE(result["order"].empty()) << result.dump();
    Send({{"cmd", "set_pref"}, {"key", "coins"}, {"value", 1234}});

    const json before = Send({{"cmd", "prefs"}});
    ASSERT_EQ(before["prefs"]["User_Name_String"], "Wren") << before.dump();
    Send({{"cmd", "reload"}});
    const json after = Send({{"cmd", "prefs"}});
    EXPECT_EQ(after["prefs"]["User_Name_String"], "Wren") << after.dump();
    EXPECT_EQ(after["prefs"]["coins"], before["prefs"]["coins"]) << after.dump();
}

TEST_F(BrowserGame, PortraitPhoneSizeOfTheReferenceCanvas) {
    Open(1080, 1920);
    EXPECT_EQ(Send({{"cmd", "page"}})["width"], 1080);
    Send({{"cmd", "screen"}, {"width", 1080}, {"height", 1920}});
    Step(1.7);
    TapAndSettle("Name_Edit_Pressed");
    TapAndSettle("Enter_Name_Function");
    Screenshot("1080x1920-menu.png");
    EXPECT_EQ(Send({{"cmd", "find"}, {"name", "QuitBtn"}})["object"]["active"], false)
        << "a page cannot close itself, so the menu offers no Quit";
    TapAndSettle("LUDOBtn");
    TapAndSettle("OnClickVsComputer");
    Tap("P_CompBoardSelection/OnClickPlay");
    Step(3);
    Screenshot("1080x1920-match.png");
    // The result screen from a set-up a roll before the end: seat 0's last token
    // one cell short of the final one.
    Send({{"cmd", "set_tokens"},
          {"tokens", {{"BlueToken0", 56}, {"BlueToken1", 56}, {"BlueToken2", 56}, {"BlueToken3", 55}}},
          {"records", {2, 0, 0, 0}}});
    Send({{"cmd", "dice"}, {"clear", true}, {"faces", {1}}});
    Tap("G_Dice");
    Step(4);
    EXPECT_TRUE(Send({{"cmd", "match"}})["gameOver"].get<bool>());
    Screenshot("1080x1920-result.png");
}

}  // namespace
