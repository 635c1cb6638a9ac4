#pragma once
#include <iosfwd>
#include <string>

#include "app/App.h"
#include "opponents/CoreSimulator.h"

// What the command line asks for. Every value is checked strictly: a number
// must be all digits and within its range ("3abc", "4294967298" and "-1" are
// refused), a screen size is exactly WIDTHxHEIGHT. `--help` works for the
// game and for each subcommand.
struct CommandLine {
    enum class What { Game, Simulate, Exit };
    What what = What::Game;
    int exitCode = 0;  // for Exit: 0 after --help, 2 after bad input

    AppOptions game;
    struct Simulate {
        tw::opponents::SimOptions options;
        std::string engine = "core";  // "core" or "scene"
        bool json = false;
        bool seedGiven = false;
        bool diceReport = false;  // --dice-report: the faces shown, not a summary
        std::string from;         // --from STATE.json: chances from a saved position
        int playouts = 10000;
        int threads = 0;
    } simulate;

    // Help goes to `out`; a refusal (one line, with a hint) to `err`.
    static CommandLine Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

// Runs `tumblewick simulate` as parsed; the process's exit code.
int RunSimulation(const CommandLine::Simulate& request);
