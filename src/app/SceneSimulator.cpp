#include "app/SceneSimulator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "match/GameManager.h"
#include "match/GameController.h"
#include "match/MatchConfig.h"
#include "opponents/ComputerAI.h"
#include "opponents/PlayerManagerClass.h"
#include "platform/AudioDevice.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/Services.h"

namespace tw::opponents {

namespace {

const char* SceneFor(match::BoardKind b) {
    switch (b) {
        case match::BoardKind::Isto5: return "VsComputer5";
        case match::BoardKind::Isto7: return "VsComputer7";
        case match::BoardKind::Ludo: return "VsComputerLudo";
    }
    return "VsComputerLudo";
}

// Matches [first, last) of a run, in this process's one engine.
SimTotals PlaySceneRange(const SimOptions& options, int first, int last) {
    SimTotals sum;

    AppOptions ao;
    ao.headless = true;
    ao.haveSeed = true;
    ao.seed = options.seed;
    ao.ephemeral = true;
    ao.ads = AppOptions::Ads::Off;  // an interstitial would stop the simulated match
    App app(ao);
    app.Init();
    Log::SetCapture(false);  // thousands of matches of debug lines are of no use here
    Engine& e = app.engine();
    // Nobody looks at these matches: frames skip what only serves the picture.
    e.SetLooksShown(false);
    Prefs::SetInt("BOARD_SELECTED", options.board == match::BoardKind::Isto5 ? 5 : 7);
    Prefs::SetInt("LUDO", options.board == match::BoardKind::Ludo ? 1 : 0);
    Prefs::SetInt("ISTO", options.board == match::BoardKind::Isto7 ? 1 : 0);
    Prefs::SetInt("PLAYERS_SELECTED", options.players);
    Prefs::SetInt("SOUND", 1);  // muted: the rolls are read from the match's dice record
    GameManager::Flags().VsComputer = true;
    const bool wasAllSeats = ComputerAI::allSeatsComputer;
    ComputerAI::allSeatsComputer = true;
    RecordingAudioDevice* rec = app.recorder();  // drained once a match: muted, it hears little

    int64_t& totalTurns = sum.turns;
    int64_t& totalSixes = sum.sixes;
    int64_t& firstFinishRolls = sum.firstFinishRolls;
    int64_t& firstFinishMatches = sum.firstFinishMatches;
    for (int m = first; m < last; ++m) {
        // Each match's dice run on its own stream, seeded as the core simulator seeds it.
        const uint64_t matchSeed = options.seed * 1000003ull + uint64_t(m);
        e.random.Seed(matchSeed);
        MatchConfig config = MatchConfig::FromStoredChoice();
        config.diceSeed = matchSeed;
        MatchConfig::Hand(config);
        e.LoadSceneNow(SceneFor(options.board));
        if (rec) rec->DrainPlayed();
        int rolls = 0, turns = 0, lastSeat = -1;
        size_t seen = 0;  // rolls of the dice record counted so far
        bool firstDone = false, finished = false;
        // A computer turn never waits longer than a few seconds; far longer means it is stuck.
        long long idleTicks = 0;
        while (rolls <= options.maxRollsPerMatch) {
            GameController* gc = GameController::Instance;
            if (!gc) break;
            const long long advanced = e.FrameToNextEvent(600);
            idleTicks += advanced;
            // Every roll the players saw is in the record, with its seat and face.
            const auto& record = gc->diceRecord.rolls();
            for (; seen < record.size(); ++seen) {
                const tw::match::RollEntry& roll = record[seen];
                ++rolls;
                idleTicks = 0;
                if (roll.value == 6) ++totalSixes;
                if (roll.seat != lastSeat) ++turns;
                lastSeat = roll.seat;
            }
            if (!firstDone) {
                for (int s = 0; s < 4; ++s)
                    if (gc->match.b_PlayerWin[size_t(s)]) {
                        firstDone = true;
                        ++sum.wins[size_t(s)];
                        firstFinishRolls += rolls;
                        ++firstFinishMatches;
                        break;
                    }
            }
            if (gc->b_GameOver) {
                finished = true;
                break;
            }
            if (idleTicks > 60 * 60) break;  // a minute of game time without a roll
        }
        if (!finished) ++sum.unfinished;
        sum.rolls += rolls;
        totalTurns += turns;
        if (options.matchesDone) options.matchesDone->fetch_add(1, std::memory_order_relaxed);
    }
    ComputerAI::allSeatsComputer = wasAllSeats;
    return sum;
}

}  // namespace

SimSummary RunSceneSimulation(const SimOptions& options, const std::function<void()>& workersStarted) {
    const auto started = std::chrono::steady_clock::now();
    SimSummary sum;
    sum.board = match::BoardName(options.board);
    sum.players = options.players;
    sum.matches = options.matches;
    sum.seed = options.seed;
    sum.engine = "scene";
    // The scene engine is one engine per process: more workers are child processes,
    // each playing a contiguous part of the matches and handing back its totals.
    const int workers = ResolveThreads(options.threads, options.matches);
    SimTotals total;
    if (workers == 1) {
        if (workersStarted) workersStarted();
        total = PlaySceneRange(options, 0, options.matches);
    } else {
        struct Child {
            pid_t pid;
            int fd;
        };
        std::vector<Child> children;
        bool failed = false;
        for (int w = 0; w < workers; ++w) {
            const int first = int(int64_t(options.matches) * w / workers);
            const int last = int(int64_t(options.matches) * (w + 1) / workers);
            int fds[2];
            if (pipe(fds) != 0) { failed = true; break; }
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) {
                close(fds[0]);
                close(fds[1]);
                failed = true;
                break;
            }
            if (pid == 0) {
                close(fds[0]);
                const std::string line = PlaySceneRange(options, first, last).Serialize() + "\n";
                size_t done = 0;
                while (done < line.size()) {
                    const ssize_t n = write(fds[1], line.data() + done, line.size() - done);
                    if (n <= 0) break;
                    done += size_t(n);
                }
                close(fds[1]);
                _exit(done == line.size() ? 0 : 1);
            }
            close(fds[1]);
            children.push_back({pid, fds[0]});
        }
        if (workersStarted) workersStarted();
        for (const Child& c : children) {
            std::string line;
            char buf[512];
            for (ssize_t n; (n = read(c.fd, buf, sizeof buf)) > 0;) line.append(buf, size_t(n));
            close(c.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            SimTotals part;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !SimTotals::Parse(line, part)) failed = true;
            else total.Add(part);
        }
        if (failed) {
            // A worker that could not start or report: play the run here instead.
            Log::Write("simulate: a worker failed; playing the run in one process");
            total = PlaySceneRange(options, 0, options.matches);
        }
    }
    FillSummary(sum, total, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return sum;
}

}  // namespace tw::opponents
