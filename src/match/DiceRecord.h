#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "match/rules/MatchRules.h"
#include "match/rules/MatchState.h"

namespace tw::match {

// One roll as the players saw it, with what the dice rules did to it.
struct RollEntry {
    int8_t seat = 0;
    int8_t value = 0;     // the face shown, 1..6
    bool forced = false;  // the six came from the rule for rolls made with every token at home
    uint8_t rerolls = 0;  // third sixes in a row thrown away before this face was shown
    bool ruleFired = false;  // the forced-six rule gave a six in this roll (shown or thrown away)
    // Uniform draws behind the roll that were thrown away (sixes); with the shown face
    // when it was not forced, they are the random source's own output.
    int DrawnSixesThrownAway() const { return rerolls - (ruleFired && !forced ? 1 : 0); }
};

// Per-seat figures of a match's rolls.
struct SeatDiceStats {
    std::array<int, 6> faces{};  // count of each face 1..6
    int rolls = 0;
    int sixes = 0;
    int forcedSixes = 0;
    int rerolledRolls = 0;         // rolls shown after a third six was thrown away
    int longestWithoutSix = 0;     // the seat's longest run of its own rolls without a six
    std::vector<int> forcedAt;     // the seat's roll numbers (1-based) whose six was forced
    std::vector<int> rerolledAt;   // the seat's roll numbers that were re-rolls of a third six
    double Expected() const { return rolls / 6.0; }  // each face under a fair die
};

// The record of every roll of one match, kept only while the match lives. The roll
// is drawn by the match rules as always; the record watches the draw from outside.
class DiceRecord {
public:
    void Clear() { rolls_.clear(); }
    void Add(const RollEntry& e) { rolls_.push_back(e); }
    const std::vector<RollEntry>& rolls() const { return rolls_; }
    SeatDiceStats Stats(int seat) const;

    // RollDice, and the roll entered in `record` (when given): whether the forced-six
    // rule gave the face, and how many third sixes were drawn and thrown away.
    template <class IndexSource>
    static int Roll(MatchState& s, IndexSource&& drawIndex, DiceRecord* record) {
        const int seat = s.i_TurnNo & 3;
        const bool forced = ForcedSixDue(s);
        int draws = 0;
        auto counting = [&] {
            ++draws;
            return drawIndex();
        };
        const int v = RollDice(s, counting);
        if (record) record->Add(Entry(seat, v, forced, draws));
        return v;
    }

    // Whether the next roll of the seat to move starts with the forced six (the rule's
    // counter is raised by that roll first when every token is at home).
    static bool ForcedSixDue(const MatchState& s) {
        const int seat = s.i_TurnNo & 3;
        bool allHome = true;
        for (const TokenState& t : s.TokenList[size_t(seat)]) allHome &= t.TokenPositionValue == -1;
        return s.Eight_Increament_Value[size_t(seat)] + (allHome ? 1 : 0) > 4;
    }
    // The entry of a roll of `seat` that showed `value` after `draws` uniform draws.
    static RollEntry Entry(int seat, int value, bool forced, int draws) {
        const int attempts = draws + (forced ? 1 : 0);
        RollEntry e;
        e.seat = int8_t(seat);
        e.value = int8_t(value);
        e.forced = forced && attempts == 1;
        e.rerolls = uint8_t(attempts > 0 ? attempts - 1 : 0);
        e.ruleFired = forced;
        return e;
    }

private:
    std::vector<RollEntry> rolls_;
};

}  // namespace tw::match
