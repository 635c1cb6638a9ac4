// `tumblewick simulate`: whole matches with the computer on every seat, by the
// fast rule engine (core) or through the real match scenes on the virtual clock
// (scene), or one of its reports. The command line is read by CommandLine.
#include <iostream>

#include "app/CommandLine.h"
#include "app/SceneSimulator.h"
#include "app/SimulateReports.h"
#include "opponents/CoreSimulator.h"

int RunSimulation(const CommandLine::Simulate& request) {
    if (!request.from.empty()) {
        tw::app::PositionReportRequest r;
        r.path = request.from;
        r.playouts = request.playouts;
        r.threads = request.threads;
        if (request.seedGiven) r.seed = request.options.seed;
        r.json = request.json;
        return tw::app::RunPositionReport(r);
    }
    if (request.diceReport) {
        tw::app::DiceReportRequest r;
        r.board = request.options.board;
        r.players = request.options.players;
        r.matches = request.options.matches;
        r.seed = request.options.seed;
        r.json = request.json;
        return tw::app::RunDiceReport(r);
    }
    const tw::opponents::SimSummary s = request.engine == "core" ? tw::opponents::RunCoreSimulation(request.options)
                                                                 : tw::opponents::RunSceneSimulation(request.options);
    std::cout << (request.json ? tw::opponents::FormatSummaryJson(s) : tw::opponents::FormatSummaryText(s)) << std::endl;
    return s.invariant_error.empty() ? 0 : 1;
}
