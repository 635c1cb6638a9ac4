/*
 * Turns the program's arguments into a CommandLine using CLI11. Most options write straight into
 * the result while the line is parsed, through references held by the parser, so the defaults set
 * beforehand stand for whatever is not given. Checks that need the whole line, such as a board or
 * a saved state for a simulation, follow after parsing. The caller gets a game to run, a
 * simulation to run, or an exit code whose message has already been printed.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>
#include <regex>
#include <string_view>
#include <system_error>

namespace {

// A whole number in [lo, hi], written with digits only (and a leading minus
// where the range allows one): nothing trailing, nothing cut or wrapped.
template <class T>
void AddNumber(CLI::App& app, const std::string& name, T& target, T lo, T hi, const std::string& help) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    // The option is taken as text so that its spelling can be checked here. The callback runs
    // during parsing and holds `target` by reference, so the target must outlive the parse.
    app.add_option_function<std::string>(
           name,
           [&target, name, lo, hi, range](const std::string& text) {
               T value{};
               const char* end = text.data() + text.size();
               // from_chars skips no blanks, takes no plus sign and reports overflow. For "3abc"
               // it stops after the 3, so `stop` differs from `end` and the value is refused; the
               // target is written only once every check has passed.
               const auto [stop, ec] = std::from_chars(text.data(), end, value);
               if (text.empty() || ec != std::errc() || stop != end || value < lo || value > hi)
                   throw CLI::ValidationError(name, "takes a whole number from " + range + ", got \"" + text + "\"");
               target = value;
           },
           help + " (" + range + ")")
        ->type_name("N");
}

void AddScreen(CLI::App& app, AppOptions& game) {
    app.add_option_function<std::string>(
           "--screen",
           [&game](const std::string& text) {
               // At most five digits per side keeps std::stoi from overflowing. "20000x100" fits
               // the pattern and is refused by the limit below.
               static const std::regex form("([1-9][0-9]{0,4})x([1-9][0-9]{0,4})");
               std::smatch m;
               // Without a match the width becomes 0, which also skips reading the second group,
               // and the check below then refuses the text.
               const int w = std::regex_match(text, m, form) ? std::stoi(m[1]) : 0;
               const int h = w ? std::stoi(m[2]) : 0;
               if (w < 1 || h < 1 || w > 10000 || h > 10000)
                   throw CLI::ValidationError("--screen", "takes WIDTHxHEIGHT with each from 1 to 10000, for example "
                                                          "1080x1920; got \"" + text + "\"");
               game.screenWidth = w;
               game.screenHeight = h;
           },
           "screen size in pixels, WIDTHxHEIGHT (default 540x972)")
        ->type_name("WxH");
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine cl;
    CLI::App app{"Tumblewick: Ludo and Isto race games.", "tumblewick"};

    app.add_flag("--headless", cl.game.headless, "run without a window: one JSON command per line on stdin");
    app.add_option("--data-dir", cl.game.dataDir, "data directory (default $XDG_DATA_HOME/tumblewick)")
        ->type_name("DIR")
        ->check([](const std::string& dir) { return dir.empty() ? std::string("must not be empty") : std::string(); });
    // Kept apart from the options because a given seed must also set haveSeed; both are filled in
    // after parsing.
    uint64_t seed = 0;
    AddNumber<uint64_t>(app, "--seed", seed, 0, UINT64_MAX, "seed of the random source");
    AddScreen(app, cl.game);
    app.add_flag("--log-stderr", cl.game.logStderr, "copy the debug log to stderr");
    app.add_flag_callback("--embedded-backend", [&cl] { cl.game.embeddedBackend = AppOptions::EmbeddedBackend::On; },
                          "start the account server in the data directory when no backend address is set (headless)");
    app.add_flag_callback("--no-embedded-backend", [&cl] { cl.game.embeddedBackend = AppOptions::EmbeddedBackend::Off; },
                          "never start an account server of our own");

    CLI::App* sim = app.add_subcommand("simulate", "play whole matches with the computer on every seat and print a summary");
    std::string board;
    CLI::Option* boardOpt = sim->add_option("--board", board, "the board (needed unless --from is given)")
                                ->check(CLI::IsMember({"ludo", "isto5", "isto7"}));
    AddNumber<int>(*sim, "--players", cl.simulate.options.players, 2, 4, "seats in each match (default 4)");
    // Set before the option is added, since an absent option leaves its target alone. The default
    // named in the help text has to be kept in step with this value by hand.
    cl.simulate.options.matches = 100;
    AddNumber<int>(*sim, "--matches", cl.simulate.options.matches, 1, 10000000, "matches to play (default 100)");
    AddNumber<uint64_t>(*sim, "--seed", cl.simulate.options.seed, 0, UINT64_MAX, "seed of the first match (default 1)");
    sim->add_option("--engine", cl.simulate.engine, "core: the fast rule engine; scene: the real match scenes")
        ->check(CLI::IsMember({"core", "scene"}));
    sim->add_flag("--json", cl.simulate.json, "print the summary as JSON");
    sim->add_flag("--dice-report", cl.simulate.diceReport,
                  "report the faces shown to each seat over the matches instead of a summary");
    CLI::Option* fromOpt =
        sim->add_option("--from", cl.simulate.from, "each seat's chance to finish first from this saved match state")
            ->type_name("STATE.json");
    AddNumber<int>(*sim, "--playouts", cl.simulate.playouts, 1, 100000000, "playouts for --from (default 10000)");
    AddNumber<int>(*sim, "--threads", cl.simulate.threads, 1, 1024, "workers sharing the matches or playouts (default one per core)");
    // A saved state replaces these options, so giving one together with --from is a parse error.
    // The names are looked up among the options already added, so this must come after them.
    fromOpt->excludes(boardOpt)->excludes("--players")->excludes("--matches")->excludes("--engine")->excludes(
        "--dice-report");
    app.footer("Without a subcommand the game runs in a window, or with --headless on a virtual clock driven by "
               "JSON lines on stdin.");

    // CLI11's CallForHelp is itself a ParseError, so it has to be caught first; otherwise --help
    // would end as bad input with exit code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand given, if any.
        out << app.help();
        cl.what = What::Exit;
        cl.exitCode = 0;
        return cl;
    } catch (const CLI::ParseError& e) {
        err << "tumblewick: " << e.what() << "\n"
            << "Run 'tumblewick" << (app.get_subcommands().empty() ? "" : " simulate") << " --help' for the options.\n";
        cl.what = What::Exit;
        cl.exitCode = 2;
        return cl;
    }
    // Counts only the game's own --seed, not the one after "simulate". Asking whether it was
    // given, not what it holds, lets "--seed 0" count as a seed.
    if (app.count("--seed")) {
        cl.game.seed = seed;
        cl.game.haveSeed = true;
    }
    if (*sim) {
        // The parser cannot simply mark --board as required, because --from does without it.
        if (cl.simulate.from.empty() && board.empty()) {
            err << "tumblewick: --board is required (or --from a saved match state)\n"
                << "Run 'tumblewick simulate --help' for the options.\n";
            cl.what = What::Exit;
            cl.exitCode = 2;
            return cl;
        }
        cl.what = What::Simulate;
        cl.simulate.seedGiven = sim->count("--seed") > 0;
        cl.simulate.options.threads = cl.simulate.threads;
        // Dereferenced without a check: the IsMember list on --board lets only three names
        // through. A name added there must also be known to ParseBoardName.
        if (!board.empty()) cl.simulate.options.board = *tw::match::ParseBoardName(board);
    }
    return cl;
}
