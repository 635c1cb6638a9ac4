#include "app/SceneSimulator.h"

#include <chrono>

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

}  // namespace

SimSummary RunSceneSimulation(const SimOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    SimSummary sum;
    sum.board = match::BoardName(options.board);
    sum.players = options.players;
    sum.matches = options.matches;
    sum.seed = options.seed;
    sum.engine = "scene";

    AppOptions ao;
    ao.headless = true;
    ao.haveSeed = true;
    ao.seed = options.seed;
    ao.ephemeral = true;
    App app(ao);
    app.Init();
    Log::SetCapture(false);  // thousands of matches of debug lines are of no use here
    Engine& e = app.engine();
    Prefs::SetInt("BOARD_SELECTED", options.board == match::BoardKind::Isto5 ? 5 : 7);
    Prefs::SetInt("LUDO", options.board == match::BoardKind::Ludo ? 1 : 0);
    Prefs::SetInt("ISTO", options.board == match::BoardKind::Isto7 ? 1 : 0);
    Prefs::SetInt("PLAYERS_SELECTED", options.players);
    Prefs::SetInt("SOUND", 0);
    GameManager::Flags().VsComputer = true;
    const bool wasAllSeats = ComputerAI::allSeatsComputer;
    ComputerAI::allSeatsComputer = true;
    RecordingAudioDevice* rec = app.recorder();

    int64_t totalTurns = 0, totalSixes = 0, firstFinishRolls = 0, firstFinishMatches = 0;
    for (int m = 0; m < options.matches; ++m) {
        // Each match's dice run on its own stream, seeded as the core simulator seeds it.
        const uint64_t matchSeed = options.seed * 1000003ull + uint64_t(m);
        e.random.Seed(matchSeed);
        MatchConfig config = MatchConfig::FromStoredChoice();
        config.diceSeed = matchSeed;
        MatchConfig::Hand(config);
        e.LoadSceneNow(SceneFor(options.board));
        if (rec) rec->DrainPlayed();
        int rolls = 0, turns = 0, lastSeat = -1;
        bool firstDone = false, finished = false;
        // A computer turn never waits longer than a few seconds; far longer means it is stuck.
        long long idleTicks = 0;
        while (rolls <= options.maxRollsPerMatch) {
            GameController* gc = GameController::Instance;
            if (!gc) break;
            const long long advanced = e.FrameToNextEvent(600);
            idleTicks += advanced;
            if (rec) {
                for (const std::string& played : rec->DrainPlayed()) {
                    if (played != "Dice_Sound") continue;
                    ++rolls;
                    idleTicks = 0;
                    if (GameController::i_DiceValue == 6) ++totalSixes;
                    if (gc->i_TurnNo != lastSeat) ++turns;
                    lastSeat = gc->i_TurnNo;
                }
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
        sum.total_rolls += rolls;
        totalTurns += turns;
    }
    ComputerAI::allSeatsComputer = wasAllSeats;

    const double n = double(std::max(1, options.matches));
    sum.turns_mean = double(totalTurns) / n;
    sum.rolls_mean = double(sum.total_rolls) / n;
    sum.first_finish_rolls_mean = firstFinishMatches ? double(firstFinishRolls) / double(firstFinishMatches) : 0;
    sum.sixes_rate = sum.total_rolls ? double(totalSixes) / double(sum.total_rolls) : 0;
    sum.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    sum.matches_per_s = sum.wall_s > 0 ? double(options.matches) / sum.wall_s : 0;
    sum.rolls_per_s = sum.wall_s > 0 ? double(sum.total_rolls) / sum.wall_s : 0;
    return sum;
}

}  // namespace tw::opponents
