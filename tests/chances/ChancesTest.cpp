// Win chances by playouts, the position reader, the record of rolls and the dice
// report, on the real rule functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "match/DiceRecord.h"
#include "match/rules/MatchRules.h"
#include "opponents/PositionFile.h"
#include "opponents/WinChances.h"
#include "support/HeadlessSession.h"

namespace {

using namespace tw::match;
using namespace tw::opponents;
using nlohmann::json;

// ---- The record of rolls -----------------------------------------------------------

// Seat 0 with every token at home: four plain rolls, then the forced six; then two
// sixes, a third six thrown away and a 3 in its place.
TEST(DiceRecordTest, FiguresOfAScriptedSequenceWithAForcedSixAndAReroll) {
    MatchState s;
    InitMatch(s, GetBoard(BoardKind::Ludo), 2);
    DiceRecord record;
    QueuedDiceSource q;
    for (int f : {1, 2, 3, 4}) q.QueueFace(f);
    for (int i = 0; i < 4; ++i) DiceRecord::Roll(s, q, &record);
    EXPECT_EQ(q.Pending(), 0);
    EXPECT_EQ(DiceRecord::Roll(s, q, &record), 6);  // the fifth all-home roll: no draw
    s.Token(0, 3).TokenPositionValue = 0;             // the six brought a token out
    for (int f : {6, 6, 6, 3, 5}) q.QueueFace(f);
    EXPECT_EQ(DiceRecord::Roll(s, q, &record), 6);  // the second six in a row (after the forced one)
    EXPECT_EQ(DiceRecord::Roll(s, q, &record), 3);  // two more sixes thrown away, then the 3
    EXPECT_EQ(DiceRecord::Roll(s, q, &record), 5);
    EXPECT_EQ(q.Pending(), 0);

    const SeatDiceStats st = record.Stats(0);
    EXPECT_EQ(st.rolls, 8);
    EXPECT_EQ(st.faces, (std::array<int, 6>{1, 1, 2, 1, 1, 2}));
    EXPECT_EQ(st.sixes, 2);
    EXPECT_EQ(st.forcedSixes, 1);
    EXPECT_EQ(st.forcedAt, std::vector<int>{5});
    EXPECT_EQ(st.rerolledRolls, 1);
    EXPECT_EQ(st.rerolledAt, std::vector<int>{7});
    EXPECT_EQ(st.longestWithoutSix, 4);
    EXPECT_EQ(record.rolls()[6].rerolls, 2);
    EXPECT_EQ(record.rolls()[6].DrawnSixesThrownAway(), 2);
    EXPECT_TRUE(record.rolls()[4].forced);
    EXPECT_EQ(record.rolls()[4].DrawnSixesThrownAway(), 0);
    EXPECT_EQ(record.Stats(2).rolls, 0);
}

// ---- Positions -----------------------------------------------------------------------

MatchState Start(BoardKind b, int players) {
    MatchState s;
    InitMatch(s, GetBoard(b), players);
    s.b_CanRollDice = true;
    s.i_DiceValue = 1;
    return s;
}

void Finish(MatchState& s, int seat) {
    for (int i = 0; i < 4; ++i) s.Token(seat, i).TokenPositionValue = int8_t(s.Winning_Position - 1);
    s.Player_Record[size_t(seat)] = 2;
    s.b_PlayerWin[size_t(seat)] = true;
}

TEST(WinChancesTest, ASeatThatHasFinishedFirstHasEveryChance) {
    MatchState s = Start(BoardKind::Isto5, 4);
    Finish(s, 1);
    s.WinnerList.seat[0] = 1;
    s.WinnerList.count = 1;
    s.i_TurnNo = 2;
    PlayoutOptions o;
    o.playouts = 500;
    const ChanceEstimate e = EstimateChances(s, o);
    EXPECT_TRUE(e.decided);
    EXPECT_EQ(e.chance, (std::array<double, 4>{0, 1, 0, 0}));
    EXPECT_EQ(e.Interval(1), 0);
}

// The rules treat seats alike: at the start, the seat that rolls first has the same
// chance whichever seat it is, within the interval of the two estimates.
TEST(WinChancesTest, SymmetricStartGivesEqualChancesWithinTheInterval) {
    // The cross board is the same seen from every seat.
    for (BoardKind b : {BoardKind::Ludo}) {
        PlayoutOptions o;
        o.playouts = 10000;
        o.threads = 0;
        MatchState s = Start(b, 2);
        o.seed = 7;
        const ChanceEstimate first0 = EstimateChances(s, o);
        s.i_TurnNo = 2;
        o.seed = 8;
        const ChanceEstimate first2 = EstimateChances(s, o);
        ASSERT_EQ(first0.playouts, 10000);
        EXPECT_EQ(first0.undecided, 0);
        EXPECT_NEAR(first0.chance[0] + first0.chance[2], 1.0, 1e-12);
        const double interval = std::hypot(first0.Interval(0), first2.Interval(2));
        EXPECT_NEAR(first0.chance[0], first2.chance[2], interval) << BoardName(b);
        EXPECT_NEAR(first0.Interval(0), 0.0098, 0.0005);
    }
}

TEST(WinChancesTest, SameEstimateOnOneThreadAndOnMany) {
    MatchState s = Start(BoardKind::Isto7, 3);
    PlayoutOptions o;
    o.playouts = 1000;
    o.seed = 3;
    o.threads = 1;
    const ChanceEstimate one = EstimateChances(s, o);
    o.threads = 4;
    const ChanceEstimate many = EstimateChances(s, o);
    EXPECT_EQ(one.wins, many.wins);
}

// Both seats are close to the end: seat 2 has three tokens home and its last one near
// the end of the common track; seat 0 has two home and rolls. One of its tokens can
// send seat 2's last token back, the other can walk on. Capturing is the move.
TEST(WinChancesTest, TheHintMarksTheOneObviouslyBestMove) {
    const BoardData& b = GetBoard(BoardKind::Ludo);
    MatchState s = Start(BoardKind::Ludo, 2);
    for (int i = 0; i < 3; ++i) s.Token(2, i).TokenPositionValue = int8_t(s.Winning_Position - 1);
    s.Player_Record[2] = 2;
    // Seat 2's last token near the end of the common track, on a cell seat 0 also walks.
    int q = -1, r = -1;
    for (int p = 49; p > 10 && q < 0; --p) {
        const int id = b.CellAt(2, p).CellUniqueID;
        const int onZero = b.pathIndexOfCell[0][size_t(id)];
        if (onZero >= 5 && !s.IsSafeNumber(id)) {
            q = p;
            r = onZero;
        }
    }
    ASSERT_GE(q, 0);
    s.Token(2, 3).TokenPositionValue = int8_t(q);
    const int dice = 4;
    s.Token(0, 1).TokenPositionValue = int8_t(r - dice);  // lands on seat 2's token
    ASSERT_NE(b.CellAt(0, 40 + dice).CellUniqueID, b.CellAt(2, q).CellUniqueID);
    for (int i = 0; i < 2; ++i) s.Token(0, i + 2).TokenPositionValue = int8_t(s.Winning_Position - 1);
    s.Token(0, 0).TokenPositionValue = 40;  // the quiet alternative
    s.Player_Record[0] = 2;
    s.i_TurnNo = 0;
    s.i_DiceValue = dice;
    s.b_CanRollDice = false;
    RefreshTokenCellNo(s, b);
    SelectionPass(s);
    ASSERT_TRUE(s.Token(0, 1).b_Selectable);
    ASSERT_TRUE(s.Token(0, 0).b_Selectable);

    PlayoutOptions o;
    o.playouts = 2000;
    o.threads = 0;
    const HintEstimate h = EstimateBestMove(s, o);
    EXPECT_EQ(h.seat, 0);
    EXPECT_EQ(h.token, 1);
    EXPECT_GT(h.chance[1], h.chance[0] + 0.3);
    EXPECT_EQ(h.chance[2], -1);  // finished: no move
    EXPECT_EQ(h.chance[3], -1);
    EXPECT_EQ(h.playoutsPerMove, 2000);
}

// ---- Saved positions -----------------------------------------------------------------

json StartJson() {
    json j = {{"board", "isto5"}, {"players", 2}, {"turn", 0}, {"dice", 0}, {"sixes", 0}, {"canRoll", true},
              {"moving", false}, {"records", {0, 0, 0, 0}}, {"eight", {0, 0, 0, 0}}, {"wins", {false, false, false, false}}};
    json tokens = json::array();
    for (int seat : {0, 2})
        for (int i = 0; i < 4; ++i) tokens.push_back({{"seat", seat}, {"index", i}, {"pos", -1}});
    j["tokens"] = tokens;
    return j;
}

TEST(PositionFileTest, RefusesWhatIsNotAMatchStateOrCannotOccur) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"not an object", [](json& j) { j = json::array(); }, "not a match state"},
        {"no tokens", [](json& j) { j.erase("tokens"); }, "\"tokens\""},
        {"a token off its path", [](json& j) { j["tokens"][1]["pos"] = 25; }, "off its path"},
        {"a token twice", [](json& j) { j["tokens"][1]["index"] = 0; }, "appears twice"},
        {"a seat not in play", [](json& j) { j["tokens"][1]["seat"] = 1; }, "not in play"},
        {"finished seat with tokens out", [](json& j) { j["wins"][2] = true; }, "still out"},
        {"two seats on one unsafe cell",
         [](json& j) {
             // A token of seat 0 and one of seat 2 on the same unsafe cell.
             const BoardData& b = GetBoard(BoardKind::Isto5);
             MatchState m;
             InitMatch(m, b, 2);
             for (int p = 1; p < 16; ++p) {
                 const int id = b.CellAt(0, p).CellUniqueID;
                 const int other = b.pathIndexOfCell[2][size_t(id)];
                 if (m.IsSafeNumber(id) || other < 0) continue;
                 j["tokens"][0]["pos"] = p;
                 j["tokens"][4]["pos"] = other;
                 break;
             }
             j["records"] = {1, 0, 1, 0};
         },
         "share the unsafe cell"},
        {"a record out of range", [](json& j) { j["records"][0] = 3; }, "out of 0..2"},
        {"an unknown board", [](json& j) { j["board"] = "chess"; }, "unknown board"},
    };
    for (const Case& c : cases) {
        json j = StartJson();
        c.edit(j);
        MatchState s;
        std::string error;
        EXPECT_FALSE(ReadPosition(j, s, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    MatchState s;
    std::string error;
    EXPECT_TRUE(ReadPosition(StartJson(), s, error)) << error;
}

// ---- The command line ---------------------------------------------------------------

struct CommandRun {
    int code;
    std::string out;
};
CommandRun RunGame(const std::string& args) {
    const std::string cmd = std::string(TW_BINARY_PATH) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(SimulateFromTest, EstimatesFromTheDriversMatchAnswerAndRefusesBadFiles) {
    testing_support::TempDir dir;
    testing_support::HeadlessSession game;
    game.Send({{"cmd", "start_match"}, {"board", "isto5"}, {"players", 2}, {"mode", "computer"}});
    const json state = game.Send({{"cmd", "match"}});
    const std::string good = (dir.path() / "state.json").string();
    std::ofstream(good) << state.dump();
    const CommandRun ok = RunGame("simulate --from " + good + " --playouts 2000 --json");
    ASSERT_EQ(ok.code, 0) << ok.out;
    const json r = json::parse(ok.out);
    EXPECT_EQ(r["playouts"], 2000);
    EXPECT_NEAR(r["chances"][0].get<double>() + r["chances"][2].get<double>(), 1.0, 1e-9);
    EXPECT_TRUE(r["chances"][1].is_null());

    json off = state;
    off["tokens"][0]["pos"] = 99;
    const std::string bad = (dir.path() / "bad.json").string();
    std::ofstream(bad) << off.dump();
    const CommandRun refused = RunGame("simulate --from " + bad + " --playouts 10");
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.out.find("off its path"), std::string::npos) << refused.out;

    const std::string junk = (dir.path() / "junk.json").string();
    std::ofstream(junk) << "{\"hello\": ";
    const CommandRun malformed = RunGame("simulate --from " + junk + " --playouts 10");
    EXPECT_EQ(malformed.code, 2);
    EXPECT_NE(malformed.out.find("not a match state"), std::string::npos) << malformed.out;
}

// Over a fair run the random source's draws pass the chi-square test, and the rule
// for rolls with every token at home adds a small share of the sixes.
TEST(DiceReportTest, ChiSquareOfAFairRun) {
    const CommandRun run = RunGame("simulate --dice-report --board ludo --players 4 --matches 200 --seed 5 --json");
    ASSERT_EQ(run.code, 0) << run.out;
    const json r = json::parse(run.out);
    ASSERT_EQ(r["seats"].size(), 4u);
    EXPECT_GT(r["draws"]["p_value"].get<double>(), 0.001);
    EXPECT_NEAR(r["draws"]["frequency"][0].get<double>(), 1.0 / 6, 0.01);
    for (const json& seat : r["seats"]) {
        EXPECT_GT(seat["rolls"].get<int>(), 1000);
        EXPECT_GT(seat["forced_sixes"].get<int>(), 0);
        double sum = 0;
        for (const json& f : seat["frequency"]) sum += f.get<double>();
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
    EXPECT_GT(r["forced_share_of_sixes"].get<double>(), 0.0);
    EXPECT_LT(r["forced_share_of_sixes"].get<double>(), 0.2);
}

}  // namespace

#include "opponents/CoreSimulator.h"

namespace {

// The playouts run the same turns as the core simulator: from a match's start with the
// same dice stream, the first finisher and the rolls up to its finish agree.
TEST(WinChancesTest, PlayoutsFollowTheSimulatorsTurns) {
    for (BoardKind b : {BoardKind::Isto5, BoardKind::Isto7, BoardKind::Ludo})
        for (int players : {2, 3, 4})
            for (uint64_t seed : {11ull, 12ull, 13ull}) {
                DiceRecord record;
                int firstRolls = 0;
                const int first = PlayMatchForDice(b, players, seed, record, 20000, &firstRolls);
                const MatchRecord core = PlayCoreMatch(b, players, seed);
                EXPECT_EQ(first, core.firstSeat) << BoardName(b) << " " << players << " " << seed;
                EXPECT_EQ(firstRolls, core.firstFinishRolls) << BoardName(b) << " " << players << " " << seed;
            }
}

}  // namespace
