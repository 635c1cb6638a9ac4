#include "match/TokenController.h"

#include "match/SoundHandler.h"
#include "match/CellController.h"
#include "match/GameController.h"
#include "match/rules/MatchRules.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace rules = tw::match;

TokenController* TokenController::Instance = nullptr;

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
constexpr double kStepSeconds = 0.3;     // one cell of the walk, and the exit from home
constexpr double kCaptureSeconds = 1.0;  // a captured token's way home
}  // namespace

TokenController::TokenController(tw::match::TokenState& s, int tokenNo, int index)
    : TokenNo(tokenNo),
      listIndex(index),
      state(s),
      TokenCellNo(s.TokenCellNo),
      Token_Home_Position(s.Token_Home_Position),
      TokenPositionValue(s.TokenPositionValue),
      i_TempDiceValueForMovement(s.i_TempDiceValueForMovement),
      b_TokenKilled(s.b_TokenKilled),
      b_OnSafePosion(s.b_OnSafePosion),
      b_Temp_Killed(s.b_Temp_Killed) {}

TokenController::~TokenController() {
    if (Instance == this) Instance = nullptr;
}

void TokenController::Awake() { Instance = this; }

void TokenController::Start() {
    b_Temp_Killed = false;
    b_TokenKilled = false;
    b_OnSafePosion = false;
    TokenPositionValue = -1;
    i_TempDiceValueForMovement = 0;
    if (GameController::Instance) GameController::Instance->b_IsTokenMoving = false;
}

tw::GameObject* TokenController::Marker() const { return gameObject()->Child(0); }

float TokenController::DisplayedScale() const { return gameObject()->localScale.x; }

CellController* TokenController::CurrentCell() const {
    tw::GameObject* p = gameObject()->parent();
    return p ? p->Get<CellController>() : nullptr;
}

void TokenController::OnTouch() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    const bool highlighted = DisplayedScale() == GameController::kSelectedScale;
    const rules::TouchBlock block = rules::TouchTest(gc->match, TokenNo, listIndex, highlighted);
    if (block == rules::TouchBlock::NotHighlighted || block == rules::TouchBlock::HomeLock) return;
    tw::Log::Write(std::string("b_IsTokenMoving  :  ") + TrueFalse(gc->b_IsTokenMoving));
    if (block == rules::TouchBlock::TokenMoving) return;
    tw::Log::Write(std::string("b_CanRollDice  :  ") + TrueFalse(gc->b_CanRollDice));
    if (block == rules::TouchBlock::NotRolled) return;
    tw::Log::Write("i_TurnNo  :  " + std::to_string(gc->i_TurnNo));
    if (block == rules::TouchBlock::NotYourTurn) return;
    i_TempDiceValueForMovement = int8_t(GameController::i_DiceValue);
    MoveCoins();
}

void TokenController::MoveCoins() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    auto& tweens = tw::Engine::Get().tweens;
    const bool leavingHome = gc->match.i_DiceValue == 6 && TokenPositionValue == -1;
    if (leavingHome) SoundHandler::PlayEffect(&SoundHandler::Tween_Sound);
    const rules::StepResult r = rules::MoveCoins(gc->match, *gc->board, TokenNo, listIndex);
    switch (r.kind) {
        case rules::StepKind::Nothing: break;
        case rules::StepKind::LeftHome:
        case rules::StepKind::Step: {
            if (r.kind == rules::StepKind::Step) SoundHandler::PlayEffect(&SoundHandler::Tween_Sound);
            // While walking the token stands on no cell: it is kept in its holder.
            gameObject()->SetParent(gc->Holder(TokenNo), true);
            CellController* target = gc->PathCell(TokenNo, r.pathIndex);
            const tw::Vec3 to = target ? target->gameObject()->position() : gameObject()->position();
            auto h = tweens.Move(gameObject(), {to.x, to.y, 0}, kStepSeconds);
            if (r.kind == rules::StepKind::LeftHome) h.OnComplete([this] { OnMoveComplete(); });
            else h.OnComplete([this] { MoveCoins(); });
            if (r.winningSound) SoundHandler::PlayEffect(&SoundHandler::Winning_Sound);
            break;
        }
        case rules::StepKind::EndComplete: OnMoveComplete(); break;
        case rules::StepKind::EndLanding: KillToken(); break;
    }
}

void TokenController::KillToken() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    const rules::MatchContext ctx = gc->Context();
    const rules::KillResult r = rules::KillToken(gc->match, ctx, TokenNo, listIndex);
    if (r.safe) SoundHandler::PlayEffect(&SoundHandler::Safe_Sound);
    if (r.capturedCount > 0) {
        auto& tweens = tw::Engine::Get().tweens;
        for (int k = 0; k < r.capturedCount; ++k) {
            const rules::CapturedToken ref = r.captured[size_t(k)];
            const auto& list = gc->TokenLists[size_t(ref.seat)];
            if (size_t(ref.token) >= list.size()) continue;
            TokenController* victim = list[size_t(ref.token)];
            victim->gameObject()->SetParent(gc->Holder(ref.seat), true);
            const rules::Vec2 spot = rules::kHomeSpots[size_t((victim->Token_Home_Position - 1) & 3)];
            auto h = tweens.MoveLocal(victim->gameObject(), {spot.x, spot.y, 0}, kCaptureSeconds);
            // The first captured token's way home carries the completion of the move.
            if (k == 0) h.OnComplete([this] { OnMoveComplete(); });
        }
        SoundHandler::PlayEffect(&SoundHandler::Kill_Sound);
        return;
    }
    if (r.reachedFinal && r.winner) gc->ShowWinner(*r.winner);
    OnMoveComplete();
}

void TokenController::OnMoveComplete() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    tw::Log::Write("OnMoveComplete");
    const int seatToMove = gc->i_TurnNo;
    const rules::MoveCompleteResult r = rules::OnMoveComplete(gc->match, TokenNo, listIndex);
    if (r.placeHomeAndFinished) {
        for (int seat = 0; seat < 4; ++seat) {
            if (!gc->SeatInPlay(seat)) continue;
            for (TokenController* t : gc->TokenLists[size_t(seat)]) {
                if (t->TokenPositionValue == -1) t->gameObject()->SetParent(gc->Holder(seat), true);
                if (t->TokenPositionValue == gc->Winning_Position - 1)
                    if (CellController* fin = gc->PathCell(seat, t->TokenPositionValue))
                        t->gameObject()->SetParent(fin->gameObject(), true);
            }
        }
    }
    if (r.placeMovedToken)
        if (CellController* cell = gc->PathCell(TokenNo, TokenPositionValue)) gameObject()->SetParent(cell->gameObject(), true);
    if (r.hideFinishingLock)
        if (tw::GameObject* lock = gc->G_PLock[size_t(seatToMove & 3)]) lock->SetActive(false);
    for (int i = 0; i < r.debugLineCount; ++i) tw::Log::Write(r.debugLines[size_t(i)]);
    auto& tweens = tw::Engine::Get().tweens;
    for (int seat = 0; seat < 4; ++seat) {
        if (!gc->SeatInPlay(seat)) continue;
        for (TokenController* t : gc->TokenLists[size_t(seat)])
            tweens.Scale(t->gameObject(), {GameController::kRestScale, GameController::kRestScale, GameController::kRestScale},
                         GameController::kScaleSeconds);
    }
    gc->ShowTurnText();
    gc->SkipWinner();
    gc->CheckInvariantsAfterMove();
}
