#include "opponents/ComputerAI.h"

#include <string>

#include "match/GameManager.h"
#include "match/CellController.h"
#include "match/GameController.h"
#include "match/TokenController.h"
#include "opponents/ComputerStrategies.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

ComputerAI* ComputerAI::Instance = nullptr;
std::function<void(int)> ComputerAI::onTurnTimer;

namespace {

constexpr const char* kColourWord[4] = {"BlueToken", "RedToken", "GreenToken", "YellowToken"};

// The seat a token on a cell belongs to, read from its name as the capture search
// does; -1 when the name carries no colour word.
int SeatFromName(const std::string& name) {
    for (int s = 0; s < 4; ++s)
        if (name.find(kColourWord[s]) != std::string::npos) return s;
    return -1;
}

// Who stands on each cell of the container, from the cells' token lists. A token
// whose name carries no colour word counts as an opponent of the seat to move.
tw::opponents::CellOccupancy OccupancyFromCells(const GameController& gc) {
    tw::opponents::CellOccupancy occ;
    if (!gc.G_Cells) return occ;
    const int own = gc.match.i_TurnNo & 3;
    const size_t n = std::min(gc.G_Cells->ChildCount(), size_t(tw::match::kMaxCells));
    for (size_t c = 0; c < n; ++c) {
        for (const auto& child : gc.G_Cells->Child(c)->children()) {
            if (child->destroyed() || !child->Get<TokenController>()) continue;
            const int seat = SeatFromName(child->name);
            occ.Add(int(c), seat >= 0 ? seat : (own + 1) & 3);
        }
    }
    return occ;
}

}  // namespace

ComputerAI::~ComputerAI() {
    if (Instance == this) Instance = nullptr;
}

void ComputerAI::Awake() {
    Instance = this;
    Driver = this;
}

bool ComputerAI::IsComputerSeat(int seat) { return seat >= 1 || (seat == 0 && allSeatsComputer); }

void ComputerAI::CalculateTokenCellPosition() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    auto& s = gc->match;
    int seats = 0;
    switch (s.PLAYERS_SELECTED) {
        case 4: seats = 0b1111; break;
        case 3: seats = 0b0111; break;
        case 2: seats = 0b0101; break;
        default: break;
    }
    for (int i = 0; i < 4; ++i)
        for (int seat = 0; seat < 4; ++seat) {
            if (!(seats >> seat & 1)) continue;
            const auto& tokens = gc->TokenLists[size_t(seat)];
            if (size_t(i) >= tokens.size()) continue;
            TokenController* t = tokens[size_t(i)];
            if (t->TokenPositionValue < 0) continue;
            if (CellController* cell = t->CurrentCell()) t->TokenCellNo = uint8_t(cell->CellUniqueID);
        }
    const int turn = s.i_TurnNo;
    tw::Log::Write("turn of player " + std::to_string(turn + 1));
    if (onTurnTimer) onTurnTimer(turn);
    if (turn == 0 && !allSeatsComputer) return;
    if (!s.b_PlayerWin[size_t(turn & 3)]) {
        tw::Log::Write("turn of player " + std::to_string(turn));
        BotTurnSystem();
    } else {
        gc->SkipWinner();
    }
}

void ComputerAI::BotTurnSystem() {
    const GameManager& gm = GameManager::Flags();
    const char* label = nullptr;
    if (gm.GlobalOneOnOne) label = "oneonone";
    else if (gm.GlobalFourPlayer) label = "fourplayer";
    else if (gm.VsComputer || allSeatsComputer) label = "cmputer";
    if (!label) return;
    Invoke("InvokeComputerRollDice", kRollDelay, [this] { InvokeComputerRollDice(); });
    tw::Log::Write(label);
}

void ComputerAI::InvokeComputerRollDice() {
    if (GameController::Instance) GameController::Instance->ComputerRollDice();
}

void ComputerAI::ComputerAIMovement() {
    GameController* gc = GameController::Instance;
    if (!gc || gc->b_GameOver) return;
    if (gc->match.b_PlayerWin[size_t(gc->i_TurnNo & 3)]) {
        gc->Turn_Skip();
        return;
    }
    b_MovementDone = false;
    KillTokenAI();
    if (!b_MovementDone) MoveOutOfHome();
    if (!b_MovementDone) MoveToWinningPosition();
    if (!b_MovementDone) MoveTosafeToken();
    if (!b_MovementDone) MoveUnsafeToken();
    if (!b_MovementDone) RandomMove();
    if (!b_MovementDone) gc->Turn_Skip();
}

void ComputerAI::MoveStep(int tokenIndex) {
    GameController* gc = GameController::Instance;
    if (tokenIndex < 0 || !gc) return;
    const auto& tokens = gc->TokenLists[size_t(gc->i_TurnNo & 3)];
    if (size_t(tokenIndex) >= tokens.size()) return;
    TokenController* t = tokens[size_t(tokenIndex)];
    t->i_TempDiceValueForMovement = int8_t(GameController::i_DiceValue);
    t->MoveCoins();
    b_MovementDone = true;
}

void ComputerAI::KillTokenAI() {
    GameController* gc = GameController::Instance;
    tw::Log::Write("KillToken1");
    const int pick = gc ? tw::opponents::KillTokenAI(gc->match, *gc->board, OccupancyFromCells(*gc), allSeatsComputer) : -1;
    if (pick >= 0) {
        MoveStep(pick);
        return;
    }
    tw::Log::Write("KillToken2");
}

void ComputerAI::MoveOutOfHome() {
    if (GameController* gc = GameController::Instance) MoveStep(tw::opponents::MoveOutOfHome(gc->match, allSeatsComputer));
}

void ComputerAI::MoveToWinningPosition() {
    if (GameController* gc = GameController::Instance)
        MoveStep(tw::opponents::MoveToWinningPosition(gc->match, allSeatsComputer));
}

void ComputerAI::MoveTosafeToken() {
    if (GameController* gc = GameController::Instance) MoveStep(tw::opponents::MoveTosafeToken(gc->match, allSeatsComputer));
}

void ComputerAI::MoveUnsafeToken() {
    if (GameController* gc = GameController::Instance) MoveStep(tw::opponents::MoveUnsafeToken(gc->match, allSeatsComputer));
}

void ComputerAI::RandomMove() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    // The last strategy reads the displayed selection: above 0.38 counts as selectable.
    gc->SyncSelectionFromScale(GameController::ScaleTest::Above038);
    MoveStep(tw::opponents::RandomMove(gc->match, allSeatsComputer));
}
