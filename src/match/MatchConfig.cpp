/*
 * Builds the record of a match from the stored preferences, mode flags and globals, and passes it
 * to the match scene through a one-place slot. Hand overwrites whatever the slot holds, and Take
 * empties it, so a record is read at most once.
 */
#include "match/MatchConfig.h"

#include "match/GameManager.h"
#include "platform/Engine.h"
#include "services/GLOBALS.h"
#include "services/Services.h"

const char* MatchConfig::SceneName() const {
    switch (board) {
        case tw::match::BoardKind::Isto5: return mode.VsLocalMode ? "GameScene5" : "VsComputer5";
        case tw::match::BoardKind::Isto7: return "VsComputer7";
        case tw::match::BoardKind::Ludo: return "VsComputerLudo";
    }
    return "VsComputerLudo";
}

MatchConfig MatchConfig::FromStoredChoice() {
    MatchConfig c;
    c.boardSelected = tw::Prefs::GetInt("BOARD_SELECTED");
    // A stored 5 wins over the LUDO preference, which is only looked at for other board values;
    // Isto7 is what remains when neither matches.
    if (c.boardSelected == 5) c.board = tw::match::BoardKind::Isto5;
    else if (tw::Prefs::GetInt("LUDO") == 1) c.board = tw::match::BoardKind::Ludo;
    else c.board = tw::match::BoardKind::Isto7;
    c.players = tw::Prefs::GetInt("PLAYERS_SELECTED");
    const GameManager& gm = GameManager::Flags();
    c.mode = {gm.VsComputer, gm.VsLocalMode, gm.GlobalOneOnOne, gm.GlobalFourPlayer};
    c.bet = GLOBALS::betAmount;
    for (int s = 0; s < 4; ++s) c.names.PLAYER_NAME[size_t(s)] = tw::Prefs::GetString("PLAYER" + std::to_string(s + 1) + "_NAME");
    c.names.User_Name_String = tw::Prefs::GetString("User_Name_String");
    c.names.userName = GLOBALS::userName;
    if (tw::Engine::Exists()) c.diceSeed = tw::Engine::Get().random.Next();
    return c;
}

std::optional<MatchConfig>& MatchConfig::Pending() {
    static std::optional<MatchConfig> pending;
    return pending;
}

void MatchConfig::Hand(const MatchConfig& c) { Pending() = c; }

std::optional<MatchConfig> MatchConfig::Take() {
    // Moving out of an optional leaves it engaged, so without the reset a second Take would return
    // a moved-from record instead of an empty one.
    std::optional<MatchConfig> c = std::move(Pending());
    Pending().reset();
    return c;
}
