#pragma once
// A headless match for scenario tests: the real app, a match started the way the menu
// starts one, queued dice faces, taps by object name and the match state read back
// through the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "match/rules/BoardData.h"
#include "support/HeadlessSession.h"

namespace match_test {

using testing_support::json;

inline constexpr double kFrame = 1.0 / 60.0;

class MatchSession : public testing_support::HeadlessSession {
public:
    // board: "isto5", "isto7" or "ludo"; mode: "local", "computer", "oneonone", "fourplayer".
    MatchSession(const std::string& board, int players, const std::string& mode, uint64_t seed = 7,
                 std::function<void(MatchSession&)> beforeStart = {})
        : HeadlessSession("", seed) {
        Step(0.2);  // past the start-up scene and its first-run defaults
        if (beforeStart) beforeStart(*this);
        Send({{"cmd", "start_match"}, {"board", board}, {"players", players}, {"mode", mode}});
        Logs();
        Played();
    }
    ~MatchSession() {
        for (const auto& line : Logs())
            EXPECT_EQ(line.find("match invariant broken"), std::string::npos) << line;
    }

    json M() { return Send({{"cmd", "match"}}); }
    json TokenState(const std::string& name) {
        const json state = M();
        for (const auto& t : state["tokens"])
            if (t["name"] == name) return t;
        ADD_FAILURE() << "no token " << name;
        return json::object();
    }
    int Pos(const std::string& name) { return TokenState(name)["pos"].get<int>(); }
    double Now() { return engine().clock.time; }

    void Dice(const std::vector<int>& faces) { Send({{"cmd", "dice"}, {"faces", faces}}); }
    json Roll() { return Tap("G_Dice"); }
    void Place(const json& tokens, const json& extra = json::object()) {
        json cmd = extra;
        cmd["cmd"] = "set_tokens";
        cmd["tokens"] = tokens;
        Send(cmd);
    }
    // Steps frames until `done` holds, at most `limit` seconds; returns whether it held.
    bool StepUntil(const std::function<bool(MatchSession&)>& done, double limit = 30) {
        const double end = Now() + limit;
        while (Now() < end) {
            if (done(*this)) return true;
            Step(0.05);
        }
        return done(*this);
    }
    // Waits for the seat to move to be free to roll with no token walking.
    bool WaitForRoll(int seat, double limit = 30) {
        return StepUntil(
            [seat](MatchSession& m) {
                json s = m.M();
                return s["turn"] == seat && s["canRoll"] == true && s["moving"] == false;
            },
            limit);
    }

    // Log lines and sounds, kept for the whole test.
    std::vector<std::string> Logs() {
        for (auto& l : Log()) logs_.push_back(l);
        return logs_;
    }
    std::vector<std::string> Played() {
        for (auto& s : Sounds()) sounds_.push_back(s);
        return sounds_;
    }
    void ForgetLogAndSounds() {
        Logs();
        Played();
        logs_.clear();
        sounds_.clear();
    }
    int CountLog(const std::string& text) {
        auto lines = Logs();
        return int(std::count(lines.begin(), lines.end(), text));
    }
    int CountLogContaining(const std::string& text) {
        int n = 0;
        for (auto& l : Logs()) n += l.find(text) != std::string::npos;
        return n;
    }
    int CountSound(const std::string& name) {
        auto s = Played();
        return int(std::count(s.begin(), s.end(), name));
    }

private:
    std::vector<std::string> logs_;
    std::vector<std::string> sounds_;
};

// The path index on `seat`'s path of the cell with this CellUniqueID (-2 when not on it).
inline int PathIndexOf(tw::match::BoardKind kind, int seat, int cellId) {
    const auto& b = tw::match::GetBoard(kind);
    for (int k = 0; k < b.Winning_Position; ++k)
        if (b.pathCellId[size_t(seat)][size_t(k)] == cellId) return k;
    return -2;
}
inline int CellIdAt(tw::match::BoardKind kind, int seat, int pathIndex) {
    return tw::match::GetBoard(kind).pathCellId[size_t(seat)][size_t(pathIndex)];
}

}  // namespace match_test
