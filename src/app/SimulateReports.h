#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "match/rules/BoardData.h"
#include "match/rules/MatchState.h"

namespace tw::app {

// `simulate --dice-report ...`: the faces shown to each seat over many matches.
struct DiceReportRequest {
    tw::match::BoardKind board = tw::match::BoardKind::Ludo;
    int players = 4;
    int matches = 100;
    uint64_t seed = 1;
    bool json = false;
    std::atomic<int>* matchesDone = nullptr;  // counted up after every match, when set
    std::function<void()> matchesOver;        // called once the matches are played, before any output
};
int RunDiceReport(const DiceReportRequest& request);

// `simulate --from STATE.json ...`: each seat's chance to finish first from a
// saved position. Without a seed the position's own seed is used.
struct PositionReportRequest {
    std::string path;
    int playouts = 10000;
    int threads = 0;
    std::optional<uint64_t> seed;
    bool json = false;
};
int RunPositionReport(const PositionReportRequest& request);
// (Both return the process's exit code; the command line is read by CommandLine.)

// The chances report of a position (text or JSON); `rolled`: the seat in i_TurnNo has
// rolled i_DiceValue and chooses its move.
std::string ChancesReport(const tw::match::MatchState& position, bool rolled, int playouts, uint64_t seed, int threads,
                          bool asJson);

}  // namespace tw::app
