/*
 * Derives one seat's dice figures by walking the match's rolls in order.
 */
#include "match/DiceRecord.h"

#include <algorithm>

namespace tw::match {

SeatDiceStats DiceRecord::Stats(int seat) const {
    SeatDiceStats st;
    int run = 0;
    for (const RollEntry& e : rolls_) {
        if (e.seat != seat) continue;
        ++st.rolls;
        if (e.value >= 1 && e.value <= 6) ++st.faces[size_t(e.value - 1)];
        if (e.value == 6) {
            ++st.sixes;
            run = 0;
        } else {
            // The run grows before the comparison, so 3, 6, 2, 4 gives 2.
            st.longestWithoutSix = std::max(st.longestWithoutSix, ++run);
        }
        if (e.forced) {
            ++st.forcedSixes;
            // The count already includes this entry, making it the 1-based number among the seat's
            // own rolls.
            st.forcedAt.push_back(st.rolls);
        }
        if (e.rerolls > 0) {
            ++st.rerolledRolls;
            st.rerolledAt.push_back(st.rolls);
        }
    }
    return st;
}

}  // namespace tw::match
