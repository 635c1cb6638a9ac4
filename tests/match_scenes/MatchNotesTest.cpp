// A roll that moves nothing says why, for a moment, in words for whoever is playing.
#include "MatchSession.h"

namespace match_test {
namespace {

// The records are passed on only along with tokens; a case with an empty token set keeps the fresh
// match as it is.
struct NoteCase {
    std::string name;
    std::string board;
    std::string mode;
    json tokens;    // set-up before seat 0 rolls
    json records;
    int face;
    std::string note;
};

// With two players seats 0 and 2 play, so a turn of 2 means seat 0's roll is over. In the locked
// case a 1 would take the token from 23 to 24, the last cell, yet it must stay.
TEST(MatchNotes, ARollThatMovesNothingSaysWhy) {
    const std::vector<NoteCase> cases = {
        {"all at home, no six", "isto5", "computer", json::object(), {0, 0, 0, 0}, 3, "You need a 6 to start"},
        {"pass and play names the seat", "ludo", "local", json::object(), {0, 0, 0, 0}, 4, "Player1 needs a 6 to start"},
        // A token two cells before the end with no capture yet: the finishing lock.
        {"locked near the end", "isto5", "computer",
         {{"BlueToken0", 23}, {"BlueToken1", 24}, {"BlueToken2", 24}, {"BlueToken3", 24}}, {0, 0, 0, 0}, 1,
         "No move possible"},
        {"last token at home", "isto5", "computer",
         {{"BlueToken0", 24}, {"BlueToken1", 24}, {"BlueToken2", 24}}, {1, 0, 0, 0}, 6,
         "The last token leaves home after one finishes"},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSession m(c.board, 2, c.mode);
        if (!c.tokens.empty()) m.Place(c.tokens, {{"records", c.records}});
        EXPECT_EQ(m.Find("MatchNote")["active"], false);
        m.Dice({c.face});
        m.Roll();
        // This waits for the turn alone, not for the next seat to be free to roll, so the note is
        // read while it still shows.
        ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["turn"] == 2; }, 2)) << "the turn passes";
        const json note = m.Find("MatchNote/Text");
        EXPECT_EQ(m.Find("MatchNote")["active"], true);
        EXPECT_EQ(note["text"], c.note);
        m.Step(2);
        EXPECT_EQ(m.Find("MatchNote")["active"], false) << "the note goes away by itself";
    }
}

// The token goes from 3 to 5, and the longer limit leaves time for the walk.
TEST(MatchNotes, AMoveLeavesNoNote) {
    MatchSession m("isto5", 2, "local");
    m.Place({{"BlueToken0", 3}});
    m.Dice({2});
    m.Roll();
    ASSERT_TRUE(m.StepUntil([](MatchSession& s) { return s.M()["turn"] == 2; }, 4));
    EXPECT_EQ(m.Find("MatchNote")["active"], false);
    // The panel check sees only this moment; the log is kept from the start of the session, so it
    // covers the whole move.
    EXPECT_EQ(m.CountLogContaining("note: "), 0);
}

}  // namespace
}  // namespace match_test
