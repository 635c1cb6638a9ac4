// The result panel: rows in their seats' colours, the player's place and what a
// global match paid, and Play again with the same match when the wallet covers it.
#include "MatchSession.h"

#include "match/BoardArt.h"

namespace match_test {
namespace {

json Colour(tw::Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// Seat `winner` finishes its last token with a roll of 1 on the 5x5 board; for seat 2
// seat 0 first rolls a 2 that moves nothing, so seat 2's turn starts as in play.
void FinishSeat(MatchSession& m, int winner, bool humanSeat2 = false) {
    const std::string seat = winner == 0 ? "Blue" : "Green";
    json tokens = json::object();
    for (int k = 0; k < 3; ++k) tokens[seat + "Token" + std::to_string(k)] = 24;
    tokens[seat + "Token3"] = 23;
    json records = {0, 0, 0, 0};
    records[size_t(winner)] = 2;
    m.Place(tokens, {{"records", records}, {"turn", 0}});
    if (winner == 0) {
        m.Dice({1});
    } else {
        m.Dice({2, 1});
        m.Roll();
        ASSERT_TRUE(m.WaitForRoll(2, 3));
    }
    if (winner == 0 || humanSeat2) m.Roll();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["gameOver"] == true; }, 6));
    m.Step(0.5);
}

struct ResultCase {
    std::string name;
    std::string mode;
    int winner;
    int coins;  // stored wallet before the match (the bet already taken)
    int bet;
    std::string header;
    std::string coinsLine;  // "" when hidden
    bool canPlayAgain;
};

TEST(ResultPanel, SaysThePlayersPlaceAndWhatItPaidInSeatColours) {
    const std::vector<ResultCase> cases = {
        {"won against the computer", "computer", 0, 1000, 0, "You won!", "", true},
        {"lost against the computer", "computer", 2, 1000, 0, "You finished 2nd", "", true},
        {"won one on one", "oneonone", 0, 5000, 1000, "You won!", "+4000 coins", true},
        {"lost one on one, wallet short", "oneonone", 2, 900, 1000, "You finished 2nd", "No coins this time", false},
        {"pass and play", "local", 2, 1000, 0, "Player3 won!", "", true},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSession m("isto5", 2, c.mode, 7, [&c](MatchSession& s) {
            s.Send({{"cmd", "set_pref"}, {"key", "coins"}, {"value", c.coins}});
            s.Send({{"cmd", "set_global"}, {"name", "coins"}, {"value", c.coins}});
            s.Send({{"cmd", "set_global"}, {"name", "betAmount"}, {"value", c.bet}});
        });
        m.Step(c.mode == "oneonone" ? 8 : 0.1);  // past the match-search screen
        FinishSeat(m, c.winner, c.mode == "local");
        std::string shown;
        for (const char* h : {"winHeader", "loseHeader", "Header"})
            if (m.Find(h)["active"] == true) shown = m.Find(h)["text"];
        EXPECT_EQ(shown, c.header);
        const json coins = m.Find("CoinsWon");
        EXPECT_EQ(coins["active"], !c.coinsLine.empty());
        if (!c.coinsLine.empty()) EXPECT_EQ(coins["text"], c.coinsLine);
        // Row 0 is the winner's seat colour, the last row the other seat's.
        const int loser = 2 - c.winner;
        EXPECT_EQ(m.Find("Place0/RowBack")["color"], Colour(boardart::kSeatLight[c.winner]));
        EXPECT_EQ(m.Find("Place3/RowBack")["color"], Colour(boardart::kSeatLight[loser]));
        EXPECT_EQ(m.Find("Place0/RowBack/SeatDot")["color"], Colour(boardart::kSeat[c.winner]));
        EXPECT_EQ(m.Find("PlayAgainBtn")["interactable"], c.canPlayAgain);
        EXPECT_EQ(m.Find("PlayAgainNote")["active"], !c.canPlayAgain);
    }
}

TEST(ResultPanel, PlayAgainStartsTheSameMatchAndTakesTheBetAgain) {
    MatchSession m("isto5", 2, "oneonone", 7, [](MatchSession& s) {
        s.Send({{"cmd", "set_pref"}, {"key", "coins"}, {"value", 5000}});
        s.Send({{"cmd", "set_global"}, {"name", "coins"}, {"value", 5000}});
        s.Send({{"cmd", "set_global"}, {"name", "betAmount"}, {"value", 1000}});
    });
    m.Step(8);
    FinishSeat(m, 0);
    EXPECT_EQ(m.Prefs()["coins"], 9000);
    m.Tap("PlayAgainBtn");
    m.Step(0.2);
    EXPECT_EQ(m.Scene(), "VsComputer5");
    EXPECT_EQ(m.M()["gameOver"], false);
    EXPECT_EQ(m.Prefs()["coins"], 8000) << "the same bet, taken again";
    EXPECT_EQ(m.Prefs()["PLAYERS_SELECTED"], 2);
    EXPECT_TRUE(m.Globals()["GlobalOneOnOne"].get<bool>());
    EXPECT_EQ(m.Globals()["betAmount"], 1000);
}

}  // namespace
}  // namespace match_test
