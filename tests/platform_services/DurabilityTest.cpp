// The wallet survives a kill at any moment: the game runs headless as its own
// process, takes a bet and is paid through taps, and is killed with SIGKILL at
// a random moment of that; after each kill the store passes its integrity
// check and the wallet holds one of the values it passed through, never a
// torn or lost one. TW_DURABILITY_TRIALS sets the number of trials (a few by
// default; the long run is done by hand).
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "ServiceTestSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;
using testing_support::ChildProcess;

constexpr int kBet = 1000, kReward = 2000, kWinBonus = 2000;

// One trial's driver lines: menu, a one-on-one bet of 1000, a won match.
std::vector<std::string> TrialLines(bool firstStart) {
    std::vector<std::string> lines = {R"({"cmd":"step","seconds":0.2})", R"({"cmd":"step","seconds":1.5})"};
    if (firstStart) {
        for (const char* l : {R"({"cmd":"tap","name":"Name_Edit_Pressed"})", R"({"cmd":"step","seconds":0.35})",
                              R"({"cmd":"tap","name":"Enter_Name_Function"})", R"({"cmd":"step","seconds":0.35})",
                              R"({"cmd":"set_pref","key":"coins","value":5000})"})
            lines.push_back(l);
    }
    for (const char* l : {
             R"({"cmd":"tap","name":"ISTOBtn"})",
             R"({"cmd":"step","seconds":0.35})",
             R"({"cmd":"tap","name":"OnClickOneOnOneGlobal"})",
             R"({"cmd":"step","seconds":0.35})",
             R"({"cmd":"tap","name":"P_OneOnOneGlobalBoardSelection/bet1"})",
             R"({"cmd":"step","seconds":0.35})",
             R"({"cmd":"tap","name":"P_OneOnOneGlobalBoardSelection/BetForStarholdBtn_1000"})",  // the bet
             R"({"cmd":"step","seconds":6})",
             R"({"cmd":"set_tokens","tokens":{"BlueToken0":48,"BlueToken1":48,"BlueToken2":48,"BlueToken3":47},)"
             R"("records":[2,0,0,0],"turn":0})",
             R"({"cmd":"dice","faces":[1]})",
             R"({"cmd":"tap","name":"G_Dice"})",
             R"({"cmd":"step","seconds":4})",  // the reward and the win bonus
         })
        lines.push_back(l);
    return lines;
}

// Opens the store as the game would (a hot journal is rolled back) and
// returns its integrity verdict and the stored coins (-1 when absent).
std::pair<std::string, int64_t> Inspect(const fs::path& file) {
    sqlite3* db = nullptr;
    std::pair<std::string, int64_t> out{"cannot open", -1};
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out.first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'coins'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out.second = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

TEST(Durability, TheWalletIsTheOldOrTheNewValueAfterAKillAtAnyMoment) {
    int trials = 12;
    if (const char* env = std::getenv("TW_DURABILITY_TRIALS")) trials = std::max(1, std::atoi(env));
    uint64_t seed = 20261224;
    if (const char* env = std::getenv("TW_DURABILITY_SEED")) seed = std::strtoull(env, nullptr, 10);
    std::mt19937_64 random(seed);
    int landedAt[4] = {};  // kills that left the wallet before the bet, after it, after the reward, after the bonus
    TempDir dir;
    const fs::path store = dir / "prefs.sqlite3";
    const std::vector<std::string> args = {"--headless", "--data-dir", dir.path().string(), "--screen", "1080x1920"};

    int64_t wallet = -1;  // -1 until the first trial has set it
    int kills = 0, lost = 0, damaged = 0, completed = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        ChildProcess game(TW_BINARY_PATH, args);
        ASSERT_TRUE(game.Started());
        // A restart after a kill finds what the last trial left, and no damage.
        const json start = json::parse(game.Ask(R"({"cmd":"prefs"})"), nullptr, false);
        ASSERT_TRUE(start.is_object() && start.value("ok", false));
        if (wallet >= 0) EXPECT_EQ(start["prefs"].value("coins", int64_t(-1)), wallet);
        const json log = json::parse(game.Ask(R"({"cmd":"log"})"), nullptr, false);
        for (const auto& line : log["lines"]) EXPECT_EQ(line.get<std::string>().find("damaged"), std::string::npos) << line;

        const std::vector<std::string> lines = TrialLines(wallet < 0);
        // Kills after the bet and before the payout take coins; top the wallet
        // up, before anything is killed, so the bet is always covered.
        if (wallet >= 0 && wallet <= kBet) {
            ASSERT_NE(game.Ask(R"({"cmd":"set_pref","key":"coins","value":5000})").find("\"ok\":true"), std::string::npos);
            wallet = 5000;
        }
        const int64_t before = wallet < 0 ? 5000 : wallet;
        // The values the wallet passes through in this trial, in order.
        const std::set<int64_t> valid = {before, before - kBet, before - kBet + kReward, before - kBet + kReward + kWinBonus};

        // Kill while one of the lines from the bet on runs (or not at all, now and then).
        const size_t betLine = lines.size() - 6;
        std::uniform_int_distribution<size_t> pick(betLine, lines.size());
        const size_t killAt = pick(random);
        // Steps run many frames (tens of milliseconds here): the kill may fall
        // anywhere in one.
        std::uniform_int_distribution<int> shortLine(0, 3000), stepLine(0, 40000);
        std::string transcript;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i == killAt) {
                game.Send(lines[i]);
                const bool step = lines[i].find("\"step\"") != std::string::npos;
                std::this_thread::sleep_for(std::chrono::microseconds(step ? stepLine(random) : shortLine(random)));
                game.Kill(SIGKILL);
                break;
            }
            const std::string raw = game.Ask(lines[i]);
            transcript += lines[i] + " -> " + raw.substr(0, 160) + "\n";
            const json answer = json::parse(raw, nullptr, false);
            ASSERT_TRUE(answer.is_object() && answer.value("ok", false)) << transcript;
        }
        if (killAt == lines.size()) {
            game.CloseInput();
            EXPECT_EQ(game.Wait(), 0);
            ++completed;
        } else {
            game.Wait();
            ++kills;
        }
        const auto [integrity, coins] = Inspect(store);
        if (integrity != "ok") ++damaged;
        EXPECT_EQ(integrity, "ok");
        const bool kept = valid.count(coins) > 0;
        for (int k = 0; k < 4; ++k)
            if (coins == before + (k > 0 ? -kBet : 0) + (k > 1 ? kReward : 0) + (k > 2 ? kWinBonus : 0)) ++landedAt[k];
        if (!kept) ++lost;
        EXPECT_TRUE(kept) << "coins " << coins << " after a kill on line " << killAt << " (started at " << before << ")";
        if (killAt == lines.size()) EXPECT_EQ(coins, before - kBet + kReward + kWinBonus) << "a whole trial pays out";
        wallet = coins;
    }
    std::printf("durability: %d trials, %d killed, %d completed, %d lost, %d damaged; wallet found before the bet %d, "
                "after it %d, after the reward %d, after the win bonus %d\n",
                trials, kills, completed, lost, damaged, landedAt[0], landedAt[1], landedAt[2], landedAt[3]);
}

}  // namespace
}  // namespace tw::test
