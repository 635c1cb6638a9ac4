#include "match/DiceAnimationScript.h"

#include <cmath>

#include "match/BoardArt.h"
#include "match/GameController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"

DiceAnimationScript* DiceAnimationScript::Instance = nullptr;

namespace {
// The faces the tumble flips through: a fixed order, so the look never draws from
// the game's random source (the rolls must stay reproducible from the seed).
constexpr int kTumble[] = {3, 6, 2, 5, 1, 4, 6, 3, 5, 2};
constexpr float kFlipSeconds = 0.055f;

void SetAlpha(tw::GameObject* o, float a) {
    if (!o) return;
    if (auto* sp = o->Get<tw::Sprite>()) sp->color = {1, 1, 1, a};
}
}  // namespace

DiceAnimationScript::~DiceAnimationScript() {
    if (Instance == this) Instance = nullptr;
}

void DiceAnimationScript::Awake() { Instance = this; }

void DiceAnimationScript::OnPointerDown() {
    if (GameController::Instance) GameController::Instance->OnDiceClick();
}

void DiceAnimationScript::Play(const std::string& state) {
    if (state != "DiceAnim") return;
    CancelInvoke("DiceAnimEnd");
    rolling_ = true;
    t_ = 0;
    shownFace_ = -1;
    DiceImageOn();
    Invoke("DiceAnimEnd", kRollSeconds, [this] {
        rolling_ = false;
        gameObject()->localRotation.z = 0;
        gameObject()->localScale = {1, 1, 1};
        gameObject()->localPosition = {0, 0, 0};
        OnAnimationComplete();
    });
}

void DiceAnimationScript::DiceImageOn() {
    SetAlpha(gameObject(), 1);
    SetAlpha(Demo_Dice, 0);
}

void DiceAnimationScript::OnAnimationComplete() {
    SetAlpha(gameObject(), 0);
    SetAlpha(Demo_Dice, 1);
    const int v = GameController::i_DiceValue;
    if (Demo_Dice && v >= 1 && v <= 6)
        if (auto* sp = Demo_Dice->Get<tw::Sprite>()) sp->picture = diceImageList[size_t(v - 1)];
}

void DiceAnimationScript::ShowNeutralFace(int seat) {
    if (rolling_ || !Demo_Dice || seat == neutralFor_ || !LooksShown()) return;
    neutralFor_ = seat;
    if (!blankFace_) blankFace_ = boardart::DiceFace(0);  // every hand-over shows it
    if (auto* sp = Demo_Dice->Get<tw::Sprite>()) sp->picture = blankFace_;
}

void DiceAnimationScript::Update() {
    if (pad && GameController::Instance)
        if (auto* sp = pad->Get<tw::Sprite>()) sp->color = boardart::kSeat[GameController::Instance->i_TurnNo & 3];
    if (!rolling_) return;
    auto& e = tw::Engine::Get();
    t_ += e.clock.deltaTime;
    // The tumble moves every frame, also while a glow would let the loop sleep between its steps.
    e.RequestFrameAt(e.clock.time);
    const float u = std::min(1.f, t_ / float(kRollSeconds));
    // A tumble: flips through faces, turns and hops, slowing down as it lands.
    const int flip = int(t_ / kFlipSeconds) % int(std::size(kTumble));
    if (flip != shownFace_) {
        shownFace_ = flip;
        if (auto* sp = gameObject()->Get<tw::Sprite>()) sp->picture = diceImageList[size_t(kTumble[flip] - 1)];
    }
    const float ease = 1.f - (1.f - u) * (1.f - u);
    gameObject()->localRotation.z = 540.f * ease;
    const float hop = std::sin(u * 3.14159265f);
    gameObject()->localScale = {1.f + 0.25f * hop, 1.f + 0.25f * hop, 1};
    gameObject()->localPosition = {0, 0.12f * hop, 0};
}
