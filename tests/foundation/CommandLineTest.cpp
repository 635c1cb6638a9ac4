// The command line takes exactly what it documents: strict numbers and
// sizes, a clear one-line refusal with exit code 2, and help per subcommand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/ChildProcess.h"

namespace {

// Feeds argument lists to the parser in-process and reads back the returned CommandLine with the
// text it wrote to two string streams. A refusal must come back as What::Exit with code 2, a
// message on err and nothing on out; help is What::Exit with code 0 and its text on out. Accepted
// input selects Game or Simulate and fills that branch's options. The last test starts the built
// binary as a child process, so the exit code is also checked from outside.
struct Parsed {
    CommandLine cl;
    std::string out, err;
};

// Takes the list by value because it puts the program name in front, where argv[0] belongs; the
// cases therefore list only what a user types after it.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tumblewick");
    std::vector<const char*> argv;
    // These pointers refer into the strings of args, so args must not be changed or resized from
    // here until the parser has returned.
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    // The two texts start empty because the streams are filled by this same call; they are copied
    // in only after it has returned.
    Parsed p{CommandLine::Parse(int(argv.size()), argv.data(), out, err), "", ""};
    p.out = out.str();
    p.err = err.str();
    return p;
}

// Messages are matched as substrings, so a short entry such as "--seed" pins down only which
// option is named. The large numbers sit where a narrowing conversion would hide the mistake:
// 4294967298 is 2^32 + 2 and would become 2 players if cut to 32 bits, and 18446744073709551616 is
// 2^64, one more than an unsigned 64-bit seed can hold.
TEST(CommandLine, BadValuesAreRefusedWithExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"simulate", "--board", "ludo", "--matches", "3abc"}, "--matches: takes a whole number from 1 to 10000000, got \"3abc\""},
        {{"simulate", "--board", "ludo", "--matches", "0"}, "from 1 to 10000000"},
        {{"simulate", "--board", "ludo", "--players", "4294967298"}, "--players: takes a whole number from 2 to 4"},
        {{"simulate", "--board", "ludo", "--players", "5"}, "from 2 to 4, got \"5\""},
        {{"simulate", "--board", "ludo", "--players", " 3"}, "--players"},
        {{"simulate", "--board", "ludo", "--seed", "abc"}, "--seed: takes a whole number"},
        {{"simulate", "--board", "ludo", "--seed", "-1"}, "got \"-1\""},
        {{"simulate", "--board", "ludo", "--seed", "18446744073709551616"}, "--seed"},
        {{"simulate", "--board", "chess"}, "--board"},
        {{"simulate", "--board", "ludo", "--engine", "fast"}, "--engine"},
        {{"simulate"}, "--board is required"},
        {{"simulate", "--from", "x.json", "--board", "ludo"}, "excludes"},
        {{"simulate", "--from", "x.json", "--playouts", "0"}, "--playouts"},
        {{"simulate", "--from", "x.json", "--threads", "-2"}, "--threads"},
        {{"--screen", "540x972junk"}, "--screen: takes WIDTHxHEIGHT"},
        {{"--screen", "0x972"}, "--screen"},
        {{"--screen", "540x"}, "--screen"},
        {{"--screen", "99999x10"}, "--screen"},
        {{"--seed", "12x"}, "--seed"},
        {{"--data-dir"}, "--data-dir"},
        {{"--data-dir", ""}, "must not be empty"},
        {{"--bogus"}, "--bogus"},
    };
    for (const Case& c : cases) {
        // The joined arguments serve only as the trace, which tells which row of the table failed.
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.cl.what, CommandLine::What::Exit);
        EXPECT_EQ(p.cl.exitCode, 2);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("--help"), std::string::npos) << "says where to look";
        // Output is reserved for results and help, so a script that reads it never gets a refusal
        // mixed in.
        EXPECT_TRUE(p.out.empty());
    }
}

TEST(CommandLine, GoodValuesAreTakenAsWritten) {
    {
        // This seed is 2^64 - 1, the largest unsigned 64-bit value and one below the seed refused
        // above.
        const Parsed p = Parse({"--headless", "--data-dir", "/tmp/x", "--seed", "18446744073709551615", "--screen",
                                "1080x1920", "--log-stderr"});
        ASSERT_EQ(p.cl.what, CommandLine::What::Game) << p.err;
        EXPECT_TRUE(p.cl.game.headless);
        EXPECT_EQ(p.cl.game.dataDir, "/tmp/x");
        EXPECT_TRUE(p.cl.game.haveSeed);
        EXPECT_EQ(p.cl.game.seed, 18446744073709551615u);
        EXPECT_EQ(p.cl.game.screenWidth, 1080);
        EXPECT_EQ(p.cl.game.screenHeight, 1920);
        EXPECT_TRUE(p.cl.game.logStderr);
    }
    {
        // With no arguments only the program name is left, which means the game with its defaults.
        const Parsed p = Parse({});
        ASSERT_EQ(p.cl.what, CommandLine::What::Game);
        EXPECT_FALSE(p.cl.game.headless);
        EXPECT_FALSE(p.cl.game.haveSeed);
        // Zero can stand for "no size given" because --screen refuses a width of 0.
        EXPECT_EQ(p.cl.game.screenWidth, 0);
    }
    {
        // The match count is the upper limit named in the refusal, and seed 0 is an ordinary value
        // that must not be replaced by the default of 1.
        const Parsed p = Parse({"simulate", "--board", "isto7", "--players", "3", "--matches", "10000000", "--seed", "0",
                                "--engine", "scene", "--json"});
        ASSERT_EQ(p.cl.what, CommandLine::What::Simulate) << p.err;
        EXPECT_EQ(p.cl.simulate.options.board, tw::match::BoardKind::Isto7);
        EXPECT_EQ(p.cl.simulate.options.players, 3);
        EXPECT_EQ(p.cl.simulate.options.matches, 10000000);
        EXPECT_EQ(p.cl.simulate.options.seed, 0u);
        EXPECT_EQ(p.cl.simulate.engine, "scene");
        EXPECT_TRUE(p.cl.simulate.json);
    }
    {
        // Only the board is required; the checks below fix the default of every other option they
        // read.
        const Parsed p = Parse({"simulate", "--board", "ludo"});
        ASSERT_EQ(p.cl.what, CommandLine::What::Simulate);
        EXPECT_EQ(p.cl.simulate.options.players, 4);
        EXPECT_EQ(p.cl.simulate.options.matches, 100);
        EXPECT_EQ(p.cl.simulate.options.seed, 1u);
        EXPECT_EQ(p.cl.simulate.engine, "core");
    }
}

TEST(CommandLine, HelpForTheGameAndForEachSubcommand) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> mentions;
    } cases[] = {
        {{"--help"}, {"--headless", "--data-dir", "--seed", "--screen", "--log-stderr", "simulate"}},
        {{"-h"}, {"--headless"}},
        {{"simulate", "--help"}, {"--board", "--players", "--matches", "--seed", "--engine", "--json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Help wins over the missing --board here: "simulate --help" exits with 0, while a bare
        // "simulate" is refused.
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.cl.what, CommandLine::What::Exit);
        EXPECT_EQ(p.cl.exitCode, 0);
        for (const auto& m : c.mentions) EXPECT_NE(p.out.find(m), std::string::npos) << m;
    }
}

// The real binary exits with the code the parser gives.
TEST(CommandLine, TheProgramExitsWithTwoOnBadInputAndRunsAGoodSimulation) {
    {
        // TW_BINARY_PATH has to be defined by the build as the path of the program under test.
        testing_support::ChildProcess bad(TW_BINARY_PATH, {"simulate", "--board", "ludo", "--matches", "3abc"});
        ASSERT_TRUE(bad.Started());
        EXPECT_EQ(bad.Wait(), 2);
        EXPECT_NE(bad.Stderr().find("--matches"), std::string::npos);
    }
    testing_support::ChildProcess good(TW_BINARY_PATH, {"simulate", "--board", "isto5", "--players", "2", "--matches", "3",
                                                        "--seed", "9", "--json"});
    ASSERT_TRUE(good.Started());
    // Output is read to its end before waiting, since a child blocked on a full pipe would never
    // reach its exit.
    const std::string out = good.RestOfStdout();
    EXPECT_EQ(good.Wait(), 0);
    EXPECT_NE(out.find("\"matches\":3"), std::string::npos) << out;
}

}  // namespace
