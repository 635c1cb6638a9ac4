// `tumblewick simulate`: whole matches with the computer on every seat, by the
// fast rule engine (core) or through the real match scenes on the virtual clock (scene).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "opponents/CoreSimulator.h"
#include "app/SceneSimulator.h"
#include "app/SimulateReports.h"

int RunSimulateCommand(int argc, char** argv) {
    if (int rc = 0; tw::app::RunSimulateReport(argc, argv, rc)) return rc;
    tw::opponents::SimOptions opt;
    opt.matches = 100;
    std::string engine = "core";
    bool json = false;
    bool haveBoard = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--board") {
            const std::string b = value();
            auto kind = tw::match::ParseBoardName(b);
            if (!kind) {
                std::fprintf(stderr, "unknown board \"%s\" (ludo, isto5 or isto7)\n", b.c_str());
                return 2;
            }
            opt.board = *kind;
            haveBoard = true;
        } else if (a == "--players") {
            opt.players = std::atoi(value().c_str());
            if (opt.players < 2 || opt.players > 4) {
                std::fprintf(stderr, "--players takes 2, 3 or 4\n");
                return 2;
            }
        } else if (a == "--matches") {
            opt.matches = std::atoi(value().c_str());
            if (opt.matches < 1) {
                std::fprintf(stderr, "--matches takes a positive number\n");
                return 2;
            }
        } else if (a == "--seed") {
            opt.seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--engine") {
            engine = value();
            if (engine != "core" && engine != "scene") {
                std::fprintf(stderr, "--engine takes core or scene\n");
                return 2;
            }
        } else if (a == "--threads") {
            opt.threads = std::atoi(value().c_str());
            if (opt.threads < 1) {
                std::fprintf(stderr, "--threads takes a positive number\n");
                return 2;
            }
        } else if (a == "--json") {
            json = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (!haveBoard) {
        std::fprintf(stderr,
                     "usage: tumblewick simulate --board ludo|isto5|isto7 --players 2|3|4 --matches N [--seed S]"
                     " [--engine core|scene] [--threads N] [--json]\n");
        return 2;
    }
    const tw::opponents::SimSummary s =
        engine == "core" ? tw::opponents::RunCoreSimulation(opt) : tw::opponents::RunSceneSimulation(opt);
    std::cout << (json ? tw::opponents::FormatSummaryJson(s) : tw::opponents::FormatSummaryText(s)) << std::endl;
    return s.invariant_error.empty() ? 0 : 1;
}
