#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "match/rules/BoardData.h"
#include "match/rules/MatchRules.h"

// One match as the menu chose it: board, seats, mode, bet, names and the seed of the
// match's own dice. The menu stores its choice in the preferences as always (players'
// files rely on those keys) and hands this record to the match scene it loads; the
// match reads it once, when its controller wakes.
struct MatchConfig {
    tw::match::BoardKind board = tw::match::BoardKind::Isto5;
    int boardSelected = 5;  // the stored "BOARD_SELECTED": 5 or 7
    int players = 2;        // the stored "PLAYERS_SELECTED": 2, 3 or 4
    tw::match::ModeFlags mode;
    int bet = 0;                  // the entry bet already taken (global modes)
    tw::match::SeatNames names;   // typed names and the player's names; the roster names come later
    uint64_t diceSeed = 0;        // the match's dice stream, apart from every other draw

    // The match scene this choice plays in.
    const char* SceneName() const;

    // The choice as the menu has stored it (preferences, mode flags, globals), with a
    // fresh dice seed drawn from the app's random source.
    static MatchConfig FromStoredChoice();

    // The menu hands the record over just before it loads the match scene; the
    // match takes it once (empty when nothing was handed over).
    static void Hand(const MatchConfig& c);
    static std::optional<MatchConfig> Take();

private:
    static std::optional<MatchConfig>& Pending();
};
