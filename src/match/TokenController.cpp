/*
 * Plays a token's move as a chain of tweens, with the rules deciding each step. A touch goes to
 * the game controller. MoveCoins asks the rules for one step, animates it and is called again when
 * the tween ends, until the result says the walk is over. KillToken then settles the landing, and
 * a finished move leaves through OnMoveComplete, which reports to the game controller.
 */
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
constexpr double kStepSeconds = 0.3;     // one cell of the walk, and the exit from home
constexpr double kCaptureSeconds = 1.0;  // a captured token's way home
}  // namespace

// The reference members bind to the fields of s, so writing them changes the match state itself.
// The entry behind s must outlive the token and stay at its address.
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
    // A newer token may have taken Instance since, so only the one registered clears it.
    if (Instance == this) Instance = nullptr;
}

void TokenController::Awake() { Instance = this; }

void TokenController::Start() {
    b_Temp_Killed = false;
    b_TokenKilled = false;
    b_OnSafePosion = false;
    // -1 means still at home; places on the path count from 0.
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
    if (GameController* gc = GameController::Instance) gc->TouchToken(TokenNo, listIndex);
}

void TokenController::MoveCoins() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    auto& tweens = tw::Engine::Get().tweens;
    // Tested before the rules call, because the step may change the position it looks at.
    const bool leavingHome = gc->match.i_DiceValue == 6 && TokenPositionValue == -1;
    if (leavingHome) SoundHandler::PlayEffect(&SoundHandler::Tween_Sound);
    const rules::StepResult r = rules::MoveCoins(gc->match, *gc->board, TokenNo, listIndex);
    switch (r.kind) {
        case rules::StepKind::Nothing: break;
        case rules::StepKind::LeftHome:
        case rules::StepKind::Step: {
            if (r.kind == rules::StepKind::Step) SoundHandler::PlayEffect(&SoundHandler::Tween_Sound);
            // While walking the token stands on no cell: it is kept in its holder. With
            // nothing shown the walk is only its timing.
            const bool shown = LooksShown();
            if (shown) gameObject()->SetParent(gc->Holder(TokenNo), true);
            CellController* target = gc->PathCell(TokenNo, r.pathIndex);
            // Hidden looks or a missing cell still need a destination: the tween's end drives the
            // next step, so it has to run even when nothing moves. Three steps take about 3 x 0.3
            // = 0.9 s.
            const tw::Vec3 to = !shown ? tw::Vec3{} : target ? target->gameObject()->position() : gameObject()->position();
            auto h = tweens.Move(gameObject(), {to.x, to.y, 0}, kStepSeconds);
            // Leaving home ends the move after this one tween, without the landing checks; a
            // walking step asks the rules again.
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
            if (LooksShown()) victim->gameObject()->SetParent(gc->Holder(ref.seat), true);
            // Positions 1..4 map to entries 0..3, so position 4 goes to (-0.4, -0.2). Spots are
            // local to the holder, hence the change of parent first.
            const rules::Vec2 spot = rules::kHomeSpots[size_t((victim->Token_Home_Position - 1) & 3)];
            auto h = tweens.MoveLocal(victim->gameObject(), {spot.x, spot.y, 0}, kCaptureSeconds);
            // The first captured token's way home carries the completion of the move.
            if (k == 0) h.OnComplete([this] { OnMoveComplete(); });
        }
        SoundHandler::PlayEffect(&SoundHandler::Kill_Sound);
        // The completion now waits for the first victim's tween, about 1 s; falling through would
        // complete the move twice.
        return;
    }
    if (r.reachedFinal && r.winner) gc->ShowWinner(*r.winner);
    OnMoveComplete();
}

void TokenController::OnMoveComplete() {
    if (GameController* gc = GameController::Instance) gc->MoveCompleted(TokenNo, listIndex);
}
