// The end of the race on the 5x5 board (path indices 0..24, 24 the final cell): the
// finishing and home locks, the final cell, crowns, the finishing order, the end of
// the match and what the global modes pay.
#include "MatchSession.h"

namespace match_test {
namespace {

// Places tokens near the end of the race, feeds the exact rolls and checks who may move, what a
// finish earns, how the match closes and what the wallet receives. Seat 0's record ties the tests
// together: at 0 it bars the final cell, at 1 the last home token still has to wait, and at 2 both
// are open. NearlyDone builds the shared starting position for the end-of-match and payout tests,
// where every finisher needs a single 1. The payout tests also fix the wallet and names through a
// set-up hook given to the session.
constexpr int kFinal = 24;

TEST(FinishingLock, ExactRollWaitsForARecord) {
    MatchSession m("isto5", 2, "local");
    // Token 0 stands on 20, so a 4 would land exactly on 24. The first 4 is refused but raises the
    // record to 1, Green's 1 moves nothing, and the second 4 brings the token in.
    m.Place({{"BlueToken0", kFinal - 4}});
    m.Dice({4, 1, 4});
    m.Roll();
    m.Step(0.75);
    // The scale tells whether a token may be picked: 0.3 means it may not, 0.4 that it may.
    EXPECT_EQ(m.TokenState("BlueToken0")["scale"], 0.3f) << "record 0: no step onto the final cell";
    ASSERT_TRUE(m.WaitForRoll(2, 2));
    EXPECT_EQ(m.M()["records"][0], 1) << "standing in the last six cells lifts the lock for the next roll";
    EXPECT_EQ(m.Find("G_P1Lock")["active"], true) << "a turn skip does not hide the lock icon";
    m.Roll();  // Green, all at home
    ASSERT_TRUE(m.WaitForRoll(0, 2));
    m.Roll();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["canRoll"] == true && s.M()["moving"] == false; }, 4));
    EXPECT_EQ(m.Pos("BlueToken0"), kFinal);
    EXPECT_EQ(m.Find("G_P1Lock")["active"], false);
}

TEST(FinishingLock, SevenCellsBeforeTheEndDoesNotLiftIt) {
    MatchSession m("isto5", 2, "local");
    // Index 18 is one cell short of the last six, 19 to 24, so the record stays 0 although 18 + 6
    // is an exact roll.
    m.Place({{"BlueToken0", kFinal - 6}});
    m.Dice({6});
    m.Roll();
    m.Step(0.75);
    json s = m.M();
    EXPECT_EQ(m.TokenState("BlueToken0")["scale"], 0.3f);
    EXPECT_EQ(s["records"][0], 0);
}

TEST(HomeLock, LastTokenStaysHomeUntilOneHasFinished) {
    struct Case {
        const char* what;
        json tokens;
        int record;
        bool homeTokenSelectable;
    } cases[] = {
        {"record 1", {{"BlueToken0", 3}, {"BlueToken1", 5}, {"BlueToken2", 7}}, 1, false},
        {"a token has finished", {{"BlueToken0", 3}, {"BlueToken1", 5}, {"BlueToken2", kFinal}}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSession m("isto5", 2, "local");
        m.Place(c.tokens, {{"records", {c.record, 0, 0, 0}}});
        // A 6 could bring out the home token, and the tokens on 3 and 5 can use it too, so nothing
        // moves by itself and only the tap decides.
        m.Dice({6});
        m.Roll();
        m.Step(0.75);
        EXPECT_EQ(m.TokenState("BlueToken3")["scale"], c.homeTokenSelectable ? 0.4f : 0.3f);
        EXPECT_EQ(m.Find("blue_Home_Lock")["active"], !c.homeTokenSelectable);
        m.Tap("BlueToken3");
        EXPECT_EQ(m.M()["moving"], c.homeTokenSelectable);
    }
}

TEST(FinalCell, ArrivalEarnsARollACrownAndRecordTwo) {
    MatchSession m("isto5", 2, "local");
    m.Place({{"BlueToken1", kFinal - 2}}, {{"records", {1, 0, 0, 0}}});
    m.Dice({2});
    m.Roll();
    // The only token that can use the 2 sets off by itself at 0.8 s, from 22 to 23; the step to 24
    // starts at 1.1 s, and the winning sound belongs to that step, not to the arrival.
    m.Step(0.8);  // first step
    EXPECT_EQ(m.CountSound("Winning_Sound"), 0);
    m.Step(0.3);  // second step heads for the final cell
    EXPECT_EQ(m.CountSound("Winning_Sound"), 1);
    ASSERT_TRUE(m.WaitForRoll(0, 2)) << "reaching the final cell earns another roll";
    json s = m.M();
    EXPECT_EQ(s["records"][0], 2);
    EXPECT_EQ(m.Find("BlueCrown2")["active"], true);
    EXPECT_EQ(m.Find("BlueCrown1")["active"], false);
    EXPECT_EQ(m.Find("G_P1Lock")["active"], false);
    m.Step(0.15);
    const json t = m.TokenState("BlueToken1");
    // Cells count from 1 and path indices from 0, so index 24 is cell 25.
    EXPECT_EQ(t["cell"], 25);
    EXPECT_NEAR(t["local"][1].get<double>(), -0.25 * 0.42, 1e-4) << "a quarter of the 5x5 board's cell below the centre";
}

// Every seat listed in `finishers` has three tokens on the final cell and its fourth one
// step away; the others are at home. Each seat rolls a 1 in turn.
json NearlyDone(const std::vector<int>& finishers) {
    static const char* const kWord[4] = {"Blue", "Red", "Green", "Yellow"};
    json tokens = json::object();
    // For seat 0 this puts BlueToken0 to BlueToken2 on 24 and BlueToken3 on 23. A 1 finishes the
    // seat, while a 2 would overshoot and moves nothing.
    for (int seat : finishers)
        for (int i = 0; i < 4; ++i) tokens[std::string(kWord[seat]) + "Token" + std::to_string(i)] = i < 3 ? kFinal : kFinal - 1;
    return tokens;
}

TEST(EndOfMatch, EndsWhenAllButOneHaveFinished) {
    struct Case {
        int players;
        std::vector<int> finishers;
        // Finishers fill the rows from the top in finishing order, the seat left over goes to row
        // 3, and unused rows stay blank. With two players the seats are 0 and 2, hence Player3 at
        // the bottom.
        std::vector<std::string> rows;  // rows 0..3 of the result
        const char* label;
    } cases[] = {
        {2, {0}, {"Player1", "", "", "Player3"}, "winnercount3play4"},
        {3, {0, 1}, {"Player1", "Player2", "", "Player3"}, "winnercount3play4"},
        {4, {0, 1, 2}, {"Player1", "Player2", "Player3", "Player4"}, "winnercount4play4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        MatchSession m("isto5", c.players, "local");
        json records = {0, 0, 0, 0};
        // Three tokens are already in, so the record must be 2 to match; a record of 0 would keep
        // the last token off the final cell.
        for (int seat : c.finishers) records[size_t(seat)] = 2;
        m.Place(NearlyDone(c.finishers), {{"records", records}});
        m.Dice(std::vector<int>(c.finishers.size(), 1));
        for (size_t k = 0; k < c.finishers.size(); ++k) {
            // The turn must reach the next finisher without another roll: a seat with all four
            // tokens in hands over instead of using the extra roll that a finish earns.
            ASSERT_TRUE(m.WaitForRoll(c.finishers[k], 3)) << "finisher " << k;
            EXPECT_EQ(m.M()["gameOver"], false);
            m.Roll();
            ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["moving"] == false && s.M()["canRoll"] == true; }, 3));
        }
        json s = m.M();
        EXPECT_EQ(s["gameOver"], true);
        EXPECT_EQ(s["winners"].size(), c.finishers.size());
        for (size_t k = 0; k < c.finishers.size(); ++k) {
            EXPECT_EQ(s["wins"][size_t(c.finishers[k])], true);
            // Picks the colour by finishing place, which works because the cases list their
            // finishers as seats 0, 1, 2 in that order; a case in another order would need the
            // seat here.
            const std::string colour = k == 0 ? "Blue" : k == 1 ? "Red" : "Green";
            EXPECT_EQ(m.Find(colour + "Crown_Big")["active"], true);
            EXPECT_EQ(m.Find(colour + "Crown1")["active"], false) << "small crowns give way to the big one";
            EXPECT_EQ(m.Find(colour + "Crown_Big/Badge" + std::to_string(k + 1))["active"], true);
        }
        for (int row = 0; row < 4; ++row) EXPECT_EQ(m.Find("Name" + std::to_string(row))["text"], c.rows[size_t(row)]);
        EXPECT_EQ(m.CountLog(c.label), 1);
        m.Step(0.35);
        EXPECT_EQ(m.Find("GameOverPanel")["scale"][0], 1.0);
        EXPECT_EQ(m.Find("Place1")["active"], c.players > 2);
        EXPECT_EQ(m.Find("Place2")["active"], c.players > 3);
    }
}

// ---- What the global modes pay --------------------------------------------------

void GlobalSetUp(MatchSession& m, int bet) {
    // The balance counts as already reduced by the bet: a lost match with a bet of 250 leaves it
    // at 1000.
    m.SetGlobal("coins", 1000);
    m.SetGlobal("betAmount", bet);
    m.SetGlobal("userName", "Me");
    m.SetGlobal("bot1Name", "Ann");
    m.SetGlobal("bot2Name", "Bo");
    m.SetGlobal("bot3Name", "Cy");
}

struct PayCase {
    const char* what;
    const char* mode;
    int players;
    int bet;
    std::vector<int> finishers;  // seats set one step from the end
    // Covers computer seats as well as seat 0. For "four-player second", 2, 1, 2, 2, 1, 1 means
    // that seat 0 passes, seat 1 finishes, seats 2 and 3 pass, seat 0 finishes second, and seat 2
    // ends the match because seat 1 is skipped.
    std::vector<int> dice;       // every roll in order (2 cannot move a nearly finished seat)
    int coinsAtSeat0Finish;      // -1: seat 0 does not finish
    int coinsAtEnd;
    bool winHeader;
    int interstitials;
};

TEST(Payout, GlobalModesPayByTheTables) {
    // Part of the pay comes when seat 0 finishes and part when the match ends. With a bet of 100,
    // first place takes 1000 to 1300 and then to 1500, second to 1100 and then to 1300, and third
    // gets nothing. One-on-one both parts fall together, so 250 gives 2000 at once.
    const PayCase cases[] = {
        {"one-on-one won", "oneonone", 2, 250, {0}, {1}, 2000, 2000, true, 2},
        {"one-on-one lost", "oneonone", 2, 250, {2}, {2, 1}, -1, 1000, false, 1},
        {"four-player first", "fourplayer", 4, 100, {0, 1, 2}, {1, 1, 1}, 1300, 1500, true, 2},
        {"four-player second", "fourplayer", 4, 100, {0, 1, 2}, {2, 1, 2, 2, 1, 1}, 1100, 1300, true, 2},
        {"four-player third", "fourplayer", 4, 100, {0, 1, 2}, {2, 1, 1, 2, 1}, 1000, 1000, false, 2},
    };
    for (const PayCase& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSession m("isto5", c.players, c.mode, 7, [&](MatchSession& s) { GlobalSetUp(s, c.bet); });
        EXPECT_EQ(m.Globals()["VsComputer"], true) << "a global match runs its opponents as computer seats";
        json records = {0, 0, 0, 0};
        for (int seat : c.finishers) records[size_t(seat)] = 2;
        m.Place(NearlyDone(c.finishers), {{"records", records}});
        m.Dice(c.dice);
        int seat0FinishCoins = -1;
        ASSERT_TRUE(m.StepUntil(
            [&](MatchSession& s) {
                const json st = s.M();
                // Taken once, at the first sight of seat 0's win, and before the game-over exit
                // below, because in a one-on-one the same move finishes the seat and ends the
                // match.
                if (seat0FinishCoins < 0 && st["wins"][0] == true) seat0FinishCoins = s.Globals()["coins"];
                if (st["gameOver"] == true) return true;
                // Sending an empty list of faces only asks how many are still queued, so seat 0
                // rolls by touch just while scripted faces remain; computer seats roll by
                // themselves.
                if (st["turn"] == 0 && st["canRoll"] == true && st["moving"] == false &&
                    s.Send({{"cmd", "dice"}, {"faces", json::array()}})["queued"] > 0)
                    s.Roll();
                return false;
            },
            60));
        m.Step(0.5);
        EXPECT_EQ(seat0FinishCoins, c.coinsAtSeat0Finish);
        EXPECT_EQ(m.Globals()["coins"], c.coinsAtEnd);
        // The fallback of 1000 covers matches that pay nothing, where no coins may have been
        // stored.
        EXPECT_EQ(m.Prefs().value("coins", 1000), c.coinsAtEnd) << "stored through the wallet";
        EXPECT_EQ(m.Find("winHeader")["active"], c.winHeader);
        EXPECT_EQ(m.Find("loseHeader")["active"], !c.winHeader);
        EXPECT_EQ(m.CountLogContaining("GoogleAdMobController: interstitial requested"), c.interstitials);
    }
}

// A wallet near the top of its range is held there, not wrapped to a debt.
TEST(Payout, AWinOnAFullWalletHoldsItAtTheTop) {
    constexpr int kTop = 2147483647;
    MatchSession m("isto5", 2, "oneonone", 7, [](MatchSession& s) {
        GlobalSetUp(s, 1000);
        // Has to follow GlobalSetUp, which sets the coins to 1000.
        s.SetGlobal("coins", 2147482000);  // 2147483000 before the 1000 bet was taken
    });
    m.Place(NearlyDone({0}), {{"records", {2, 0, 0, 0}}});
    m.Dice({1});
    ASSERT_TRUE(m.StepUntil(
        [](MatchSession& s) {
            const json st = s.M();
            if (st["gameOver"] == true) return true;
            if (st["turn"] == 0 && st["canRoll"] == true && st["moving"] == false) s.Roll();
            return false;
        },
        60));
    m.Step(0.5);
    EXPECT_EQ(m.Globals()["coins"], kTop);
    EXPECT_EQ(m.Prefs()["coins"], kTop);
    EXPECT_EQ(m.Find("winHeader")["active"], true);
    // The reward would give 2147484000, which is 353 above the top, so the balance stops at
    // 2147483647; the win bonus then starts from that held value and is held as well.
    EXPECT_EQ(m.CountLogContaining("wallet: match reward 2147482000 + 2000 is out of range"), 1);
    EXPECT_EQ(m.CountLogContaining("wallet: win bonus 2147483647 + 2000 is out of range"), 1);
}

TEST(Payout, MatchesAgainstTheComputerPayNothing) {
    MatchSession m("isto5", 2, "computer", 7, [](MatchSession& s) {
        // Sets a bet and the global names on purpose: the coins must stay at 1000, and the result
        // must show the stored name Sam and Computer1 instead of Me and Ann.
        GlobalSetUp(s, 250);
        s.SetPref("User_Name_String", "Sam");
    });
    m.Place(NearlyDone({0}), {{"records", {2, 0, 0, 0}}});
    m.Dice({1});
    m.Roll();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["gameOver"] == true; }, 3));
    m.Step(0.5);
    EXPECT_EQ(m.Globals()["coins"], 1000);
    EXPECT_EQ(m.Find("winHeader")["active"], false);
    EXPECT_EQ(m.Find("loseHeader")["active"], false);
    EXPECT_EQ(m.CountLogContaining("interstitial requested"), 0);
    EXPECT_EQ(m.Find("Name0")["text"], "Sam");
    EXPECT_EQ(m.Find("Name3")["text"], "Computer1");
}

}  // namespace
}  // namespace match_test
