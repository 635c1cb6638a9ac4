/*
 * Restarts the match that just ended by reloading the active scene. In the global modes the bet is
 * checked first, then taken and stored, and only then is the scene loaded.
 */
#include "menus/PlayAgain.h"

#include <string>

#include "match/GameManager.h"
#include "match/SoundHandler.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/Wallet.h"

namespace play_again {

namespace {

bool GlobalMode() {
    const GameManager& gm = GameManager::Flags();
    return gm.GlobalOneOnOne || gm.GlobalFourPlayer;
}

}  // namespace

// Strictly more coins than the bet are needed: with a bet of 100, 100 coins are refused and 101
// pass. Other modes pass without looking at the coins.
bool Affordable() { return !GlobalMode() || DataStorage::GetCoins() > GLOBALS::betAmount; }

bool Start() {
    auto& e = tw::Engine::Get();
    if (!Affordable()) {
        tw::Log::Write("play again: " + std::to_string(DataStorage::GetCoins()) + " coins do not cover the bet of " +
                       std::to_string(GLOBALS::betAmount));
        return false;
    }
    SoundHandler::PlayClick();
    if (GlobalMode()) {
        GLOBALS::coins = tw::Wallet::Subtract(DataStorage::GetCoins(), GLOBALS::betAmount, "bet");
        DataStorage::SetCoin(GLOBALS::coins);
    }
    // Mode flags, board and seat count are still those of the match that ended.
    e.LoadScene(e.activeSceneName());
    return true;
}

}  // namespace play_again
