#include "opponents/ComputerAI.h"

#include <string>

#include "match/GameManager.h"
#include "opponents/ComputerStrategies.h"
#include "platform/Log.h"

ComputerAI* ComputerAI::Instance = nullptr;
std::function<void(int)> ComputerAI::onTurnTimer;

ComputerAI::~ComputerAI() {
    if (Instance == this) Instance = nullptr;
}

void ComputerAI::Awake() {
    Instance = this;
    Driver = this;
}

void ComputerAI::TurnStarted(int seat) {
    if (tw::Log::Active()) tw::Log::Write("turn of player " + std::to_string(seat + 1));
    if (onTurnTimer) onTurnTimer(seat);
    if (seat == 0 && !allSeatsComputer) return;  // the player rolls (by touch, or the timer's roll)
    if (tw::Log::Active()) tw::Log::Write("turn of player " + std::to_string(seat));
    // The label of the mode the roll is made in; the turn flow has scheduled the roll.
    const GameManager& gm = GameManager::Flags();
    if (gm.GlobalOneOnOne) tw::Log::Write("oneonone");
    else if (gm.GlobalFourPlayer) tw::Log::Write("fourplayer");
    else if (gm.VsComputer || allSeatsComputer) tw::Log::Write("cmputer");
}

int ComputerAI::ChooseToken(const tw::match::MatchState& s, const tw::match::BoardData& board) {
    tw::Log::Write("KillToken1");
    const tw::opponents::ChainChoice choice = tw::opponents::RunStrategyChain(s, board, allSeatsComputer);
    if (choice.by != tw::opponents::Strategy::KillTokenAI) tw::Log::Write("KillToken2");
    b_MovementDone = choice.token >= 0;
    return choice.token;
}
