// The connectivity gate of the global modes, the one-shot ping monitor, the
// pings themselves (loopback, and a fake device for a target that never
// answers) and how the system's network is read.
#include <chrono>
#include <thread>

#include "OnlineFixture.h"
#include "online/net/CheckInternet.h"
#include "online/net/InternetChecker.h"
#include "platform/Ping.h"
#include "platform/Reachability.h"

using namespace online_test;
using tw::SystemReachability;

namespace {

// A ping on a fake device: answers once `answerAt` seconds of game time have
// passed since it started (never, when negative).
class ScriptedPing : public tw::Ping {
public:
    ScriptedPing(tw::Engine& e, double answerAt) : e_(e), start_(e.clock.time), answerAt_(answerAt) {}
    // Game time is a sum of frame steps and can end a hair short of the target; the 1e-9 keeps an
    // answer due at 1.5 s from slipping to the next frame.
    bool IsDone() override { return answerAt_ >= 0 && e_.clock.time - start_ >= answerAt_ - 1e-9; }
    // Milliseconds, so 1.5 gives 1500. A ping that never answers gives a negative time, as a
    // failed real ping does.
    int Time() const override { return int(answerAt_ * 1000); }

private:
    tw::Engine& e_;
    double start_, answerAt_;
};

// Replaces the way in which pings are started until the object goes away. The starter holds a
// reference to the engine, so declare this after the session: it is then destroyed first and never
// leaves a starter pointing at a dead engine.
struct FakePings {
    explicit FakePings(tw::Engine& e, double answerAt) {
        tw::Ping::SetStarter([&e, answerAt](const std::string&) { return std::make_unique<ScriptedPing>(e, answerAt); });
    }
    ~FakePings() { tw::Ping::SetStarter(nullptr); }
};

// Counts lines that are equal to the text as a whole; a line that merely contains it does not
// count.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}

// Only the two global modes watch the connection. A match against the computer or on one device
// must go on without a pop-up, whatever the network does.
TEST(ConnectionGate, GlobalMatchesShowThePopUpWithinFiveSecondsOfALostConnection) {
    struct Case {
        const char* mode;
        int players;
        bool watches;
    } cases[] = {{"oneonone", 2, true}, {"fourplayer", 4, true}, {"computer", 2, false}, {"local", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        testing_support::HeadlessSession s;
        s.Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", c.players}, {"mode", c.mode}});
        s.Step(0.5);
        ASSERT_EQ(s.Find("internetPopup")["scale"][0], 0);
        // Reading the log also empties it, so the counts further down start from the moment the
        // connection is lost.
        s.Log();
        s.Send({{"cmd", "network"}, {"reachability", "none"}});
        s.Step(5.0);
        if (!c.watches) {
            // With the 5 s above this makes 11 s, more than two periods of the test, so a gate
            // that was running by mistake would have shown itself.
            s.Step(6);
            EXPECT_FALSE(s.Find("internetPopup")["active"].get<bool>());
            EXPECT_EQ(s.Find("internetPopup")["scale"][0], 0);
            const auto log = s.Log();
            EXPECT_EQ(Count(log, "Net : True") + Count(log, "Net : False"), 0u);
            continue;
        }
        EXPECT_TRUE(s.Find("internetPopup")["active"].get<bool>());
        EXPECT_EQ(s.Find("internetPopup")["scale"][0], 1);
        EXPECT_FALSE(CheckInternet::isnetAvailable);
        EXPECT_TRUE(CheckInternet::internetConnectionLow);
        // Each test of the 5 s rhythm shows it again; the next test after the
        // connection is back hides it.
        auto log = s.Log();
        // Mind the sense of this line: "Net : True" is written when the connection is missing and
        // the pop-up is shown, at the same time as isnetAvailable is false. "Net : False" goes
        // with its return.
        EXPECT_EQ(Count(log, "Net : True"), 1u);
        s.Step(5.0);
        EXPECT_EQ(Count(s.Log(), "Net : True"), 1u);
        // Coming back on carrier data is enough; the gate asks for some network, not for a local
        // one.
        s.Send({{"cmd", "network"}, {"reachability", "carrier"}});
        s.Step(5.0);
        EXPECT_EQ(s.Find("internetPopup")["scale"][0], 0);
        EXPECT_FALSE(s.Find("internetPopup")["active"].get<bool>());
        EXPECT_TRUE(CheckInternet::isnetAvailable);
        EXPECT_EQ(Count(s.Log(), "Net : False"), 1u);
    }
}

// The network is already gone when the match starts. After 0.35 s the 5 s rhythm cannot have come
// round, so the pop-up can only stem from a test made at the start.
TEST(ConnectionGate, TheTestRunsAtOnceWhenTheMatchStarts) {
    testing_support::HeadlessSession s;
    s.Step(0.2);
    s.Send({{"cmd", "network"}, {"reachability", "none"}});
    s.Log();
    s.Send({{"cmd", "start_match"}, {"board", "ludo"}, {"players", 2}, {"mode", "oneonone"}});
    s.Step(0.35);
    EXPECT_EQ(s.Find("internetPopup")["scale"][0], 1);
    EXPECT_EQ(Count(s.Log(), "Net : True"), 1u);
}

// The limit is 2.0 s. An answer at 1.5 s counts; a ping without one is still open at 1.9 s and has
// failed at 2.05 s. An answer at 2.5 s no longer changes the result. Without any network the
// verdict is there at 0.05 s, before the fake ping could have answered at 0.1 s.
TEST(PingMonitor, RecordsTheOutcomeOfOnePingToTheTarget) {
    struct Case {
        const char* what;
        const char* reachability;
        double answerAt;  // fake device; negative never answers
        double checkAt;   // game seconds after the menu scene starts
        const char* expected;  // "" nothing recorded yet
    } cases[] = {
        {"answer at 1.5 s", "lan", 1.5, 1.55, "Internet is available! ;)"},
        {"still waiting just before the limit", "lan", -1, 1.9, ""},
        {"pending at 2.0 s", "lan", -1, 2.05, "No Internet :("},
        {"an answer after the limit is too late", "lan", 2.5, 3.0, "No Internet :("},
        {"carrier data alone is enough", "carrier", 0.2, 0.3, "Internet is available! ;)"},
        {"no reachability: no ping at all", "none", 0.1, 0.05, "No Internet :("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        { std::ofstream(dir.path() / "settings.json") << R"({"ping_address":"198.51.100.7"})"; }
        // The braces around the stream close it, so settings.json is complete on disk before the
        // session gets the folder.
        testing_support::HeadlessSession s(dir.str());
        // Has to be in place before the menu scene loads, because the monitor starts its ping
        // there.
        FakePings fake(s.engine(), c.answerAt);
        s.Send({{"cmd", "network"}, {"reachability", c.reachability}});
        // Up to the frame that loads the menu scene and its monitor.
        for (int i = 0; i < 30 && s.Scene() != "SignUpLoginScene"; ++i) s.engine().Frame(1.0 / 60.0);
        // The scene is reached one frame at a time so that checkAt counts from its start. A coarse
        // step could overshoot and blur the difference between 1.9 s and 2.05 s.
        ASSERT_EQ(s.Scene(), "SignUpLoginScene");
        // The lines written while the scene was loading are kept, since a verdict without a
        // network may already be among them.
        auto log = s.Log();
        s.Step(c.checkAt);
        for (auto& l : s.Log()) log.push_back(l);
        const size_t ok = Count(log, "Internet is available! ;)"), no = Count(log, "No Internet :(");
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(ok + no, 0u);
            ASSERT_NE(InternetChecker::instance, nullptr);
            EXPECT_NE(InternetChecker::instance->ping, nullptr);
        } else {
            EXPECT_EQ(Count(log, c.expected), 1u);
            // Both messages are added up, so a monitor that reported first one result and then the
            // other would fail.
            EXPECT_EQ(ok + no, 1u);
            EXPECT_EQ(InternetChecker::isnetAvailable, std::string(c.expected) == "Internet is available! ;)");
            // One test per monitor: nothing more is recorded later.
            s.Step(3);
            const auto later = s.Log();
            EXPECT_EQ(Count(later, "Internet is available! ;)") + Count(later, "No Internet :("), 0u);
        }
    }
}

TEST(PingMonitor, ARealPingToLoopbackIsAnswered) {
    testing_support::TempDir dir;
    { std::ofstream(dir.path() / "settings.json") << R"({"ping_address":"127.0.0.1"})"; }
    testing_support::HeadlessSession s(dir.str());
    s.Step(0.1);
    std::vector<std::string> log;
    // The reply comes in real time; a frame at a time stays well inside the 2.0 s limit.
    for (int i = 0; i < 100 && Count(log, "Internet is available! ;)") == 0; ++i) {
        s.engine().Frame(1.0 / 60.0);
        // The 100 frames advance the game by about 1.67 s, below the limit of 2.0 s even with the
        // first 0.1 s. The pauses add up to 200 ms or more of real time in which the system can
        // deliver the reply.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (auto& l : s.Log()) log.push_back(l);
    }
    EXPECT_EQ(Count(log, "Internet is available! ;)"), 1u);
    EXPECT_EQ(Count(log, "No Internet :("), 0u);
}

TEST(Pings, LoopbackAnswersByEitherMethodAndBadTargetsFail) {
    for (auto method : {tw::Ping::Method::Auto, tw::Ping::Method::Tcp, tw::Ping::Method::Icmp}) {
        auto ping = tw::Ping::Start("127.0.0.1", method);
        // Real time is used here because no engine is running; a ping that never ends fails the
        // test after 5 s instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ping->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(ping->IsDone());
        if (method == tw::Ping::Method::Icmp && ping->Time() < 0) {
            // This system allows no unprivileged ICMP; the other two cover it.
            continue;
        }
        EXPECT_GE(ping->Time(), 0);
    }
    // Targets that are not dotted IPv4 addresses fail at once, without any waiting: a word,
    // nothing, an IPv6 address and a number above 255. IsDone is already true and the negative
    // time marks the failure.
    for (const char* bad : {"not-an-address", "", "::1", "300.1.1.1"}) {
        auto ping = tw::Ping::Start(bad);
        EXPECT_TRUE(ping->IsDone()) << bad;
        EXPECT_LT(ping->Time(), 0) << bad;
    }
}

// A route counts only if it is a default route and its interface is running; these are the two
// flags after the name. The name then decides between carrier (wwan0, rmnet_data0) and local
// network, and a local network wins when both are there.
TEST(SystemNetwork, DefaultRoutesThroughRunningInterfacesDecide) {
    using R = SystemReachability::Route;
    using tw::Reachability;
    struct Case {
        const char* what;
        std::vector<R> routes;
        Reachability expected;
    } cases[] = {
        {"no routes", {}, Reachability::None},
        {"desktop ethernet", {{"eth0", true, true}}, Reachability::Lan},
        {"wifi", {{"wlp2s0", true, true}}, Reachability::Lan},
        {"only a local subnet", {{"eth0", false, true}}, Reachability::None},
        {"default route on a down interface", {{"eth0", true, false}}, Reachability::None},
        {"mobile broadband", {{"wwan0", true, true}}, Reachability::Carrier},
        {"phone data", {{"rmnet_data0", true, true}}, Reachability::Carrier},
        {"both: the local network wins", {{"wwan0", true, true}, {"wlan0", true, true}}, Reachability::Lan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SystemReachability::Classify(c.routes), c.expected);
    }
    // Whatever this machine has, reading it works and gives one of the three.
    const Reachability now = SystemReachability::Probe();
    // The outcome depends on the machine that runs the test, so no particular value can be
    // expected.
    EXPECT_TRUE(now == Reachability::None || now == Reachability::Carrier || now == Reachability::Lan);
}

// After each change 3 s of frames pass, enough to show that the value set by the driver stays and
// is not replaced by the state of the machine's own network.
TEST(SystemNetwork, TheDriverKeepsSettingReachabilityInHeadlessRuns) {
    testing_support::HeadlessSession s;
    for (const char* r : {"none", "carrier", "lan"}) {
        s.Send({{"cmd", "network"}, {"reachability", r}});
        s.Step(3);
        EXPECT_STREQ(tw::Device::ReachabilityName(s.engine().device.reachability), r);
    }
}

}  // namespace
