#include "match/GameController.h"

#include <algorithm>
#include <deque>

#include "platform/AspectRatioScript.h"
#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/Wallet.h"
#include "match/GameManager.h"
#include "match/SoundHandler.h"
#include "match/BoardArt.h"
#include "match/CellController.h"
#include "match/ComputerSeats.h"
#include "match/CrownScript.h"
#include "match/DiceAnimationScript.h"
#include "match/DiceRecord.h"
#include "match/MatchConfig.h"
#include "services/AccountEvents.h"
#include "match/GameOverScript.h"
#include "match/MatchNotes.h"
#include "match/SharedCellLayout.h"
#include "match/TokenController.h"
#include "match/TurnLabel.h"
#include "match/ComputerSeats.h"
#include "match/MatchAds.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/Services.h"
#include "platform/Sprite.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

namespace rules = tw::match;

GameController* GameController::Instance = nullptr;
int GameController::i_DiceValue = 0;

namespace {

const char* const kSeatWord[4] = {"Blue", "Red", "Green", "Yellow"};

// Faces the driver queued for the next draws. It lives on a long-lived object, so it
// survives scene loads and ends with the engine that owns it.
class QueuedDiceFaces : public tw::Component {
public:
    std::deque<int> faces;
};

// Where the queue is, found once per engine: every roll asks for it, and a search of
// the whole hierarchy for an object that is usually not there costs more than the roll.
struct DiceQueueSpot {
    std::weak_ptr<int> engine;  // the life of the engine's long-lived root
    std::weak_ptr<int> life;    // the queue object's life
    QueuedDiceFaces* queue = nullptr;
};

QueuedDiceFaces* DiceQueue(bool create) {
    if (!tw::Engine::Exists()) return nullptr;
    auto& e = tw::Engine::Get();
    static DiceQueueSpot spot;
    if (spot.engine.expired()) {
        // Another engine (or the first): look it up there once.
        spot = {};
        spot.engine = tw::ObjectLife(e.persistentScene()->root());
        if (tw::GameObject* o = e.Find("MatchDiceQueue"))
            if (auto* q = o->Get<QueuedDiceFaces>()) {
                spot.queue = q;
                spot.life = tw::ObjectLife(o);
            }
    }
    if (spot.queue && !spot.life.expired()) return spot.queue;
    spot.queue = nullptr;
    if (!create || !e.activeScene()) return nullptr;
    tw::GameObject* o = e.activeScene()->Create("MatchDiceQueue");
    auto* q = o->Add<QueuedDiceFaces>();
    e.DontDestroyOnLoad(o);
    spot.queue = q;
    spot.life = tw::ObjectLife(o);
    return q;
}

// The next face the driver queued, as an index 0..5, or -1 when none is waiting.
int QueuedDiceIndex() {
    if (auto* q = DiceQueue(false); q && !q->faces.empty()) {
        const int face = q->faces.front();
        q->faces.pop_front();
        return face - 1;
    }
    return -1;
}

tw::Vec3 V3(tw::match::Vec2 v) { return {v.x, v.y, 0}; }

// Camera sizes of the match start by board and screen ratio.
bool CameraSizeFor(int boardSelected, tw::Vec2 r, float& size) {
    auto is = [&](float w, float h) { return AspectRatioScript::Is(r, w, h); };
    if (boardSelected == 5) {
        if (is(2, 3)) size = 3.6f;
        else if (is(75, 128)) size = 4.1f;
        else if (is(77, 137)) size = 4.2f;
        else if (is(3, 4)) size = 3.2f;
        else if (is(3, 5)) size = 4.f;
        else if (is(5, 8)) size = 3.8f;
        else size = 4.2f;
        return true;
    }
    if (boardSelected == 7) {
        if (is(2, 3)) size = 4.3f;
        else if (is(18, 37) || is(1, 2)) size = 6.f;
        else if (is(3, 4)) size = 4.f;
        else size = 5.f;
        return true;
    }
    return false;
}

}  // namespace

GameController::~GameController() {
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- set-up

void GameController::Awake() {
    Instance = this;
    auto& e = tw::Engine::Get();
    e.input.multiTouchEnabled = false;
    // The menu's choice, read once; a scene opened without one (tests, the driver's
    // direct loads) plays what the preferences hold.
    if (auto handed = MatchConfig::Take()) config = std::move(*handed);
    else config = MatchConfig::FromStoredChoice();
    diceRandom_.Seed(config.diceSeed);
    const std::string scene = e.activeSceneName();
    GameManager& gm = GameManager::Flags();
    // The other seats of a global match are computer players. The 5x5 scene needs the
    // flag as much as the bigger boards, or its opponents would never move.
    if (scene == "VsComputer7" || scene == "VsComputerLudo" || scene == "VsComputer5")
        if (gm.GlobalOneOnOne || gm.GlobalFourPlayer) gm.VsComputer = config.mode.VsComputer = true;
    if (scene == "VsComputer7" || scene == "VsComputerLudo") {
        Winning_Position = scene == "VsComputer7" ? 49 : 57;
        tw::Log::Write("winning" + std::to_string(Winning_Position));
    }
    if (e.device.reachability != tw::Reachability::None && MatchAds::requestBanner) MatchAds::requestBanner();
}

void GameController::Start() {
    auto& e = tw::Engine::Get();
    const int boardSelected = config.boardSelected;
    const tw::Vec2 ratio = AspectRatioScript::GetAspectRatio(e.device.screenWidth, e.device.screenHeight);
    float size = 0;
    if (CameraSizeFor(boardSelected, ratio, size)) {
        // The match camera always draws into a 5:9 frame (bars beside or above it),
        // and the board, the homes and the panels are laid out for that frame at the
        // board's common size. The ratio rows that zoom in were meant for a camera
        // filling a wider screen: inside the frame they cut the board's edges off,
        // so they never go below the common size. The rows that zoom out stay.
        const float common = boardSelected == 5 ? 4.2f : 5.f;
        size = std::max(size, common);
        if (tw::Camera* cam = e.mainCamera()) cam->orthographicSize = size;
    }

    DiceValues.insert(DiceValues.end(), rules::kDiceValues.begin(), rules::kDiceValues.end());

    // Fresh state: every flag, record, counter and token at home, seat 0 to roll. The
    // path length is the scene's (or the creation step's) and survives the reset.
    const int sceneWinning = Winning_Position;
    rules::InitMatch(match, *board, config.players);
    Winning_Position = sceneWinning;
    if (boardSelected == 5) Winning_Position = 25;
    i_DiceValue = 0;
    WinnerList.clear();
    match.seats = rules::MakeFlowSeats(Mode(), ComputerSeats::allSeatsComputer);

    CreateTokens();

    if (SoundHandler* sh = SoundHandler::Instance) {
        if (tw::Prefs::GetInt("SOUND") != 0) sh->MuteAll();
        else sh->UnMuteAll();
        sh->BG_Sound.Stop();
    }

    // Which seat positions the dice takes, by the stored board choice.
    diceTable_ = nullptr;
    if (boardSelected == 5) diceTable_ = &rules::kIsto5Board;
    else if (boardSelected == 7 && config.board == rules::BoardKind::Isto7) diceTable_ = &rules::kIsto7Board;
    else if (boardSelected == 7 && config.board == rules::BoardKind::Ludo) diceTable_ = &rules::kLudoBoard;
    // The dice and the turn marker start at seat 0.
    if (DiceAnimationScript::Instance) DiceAnimationScript::Instance->b_Can_Position_Change = true;
    ShowTurnText();

    Schedule(rules::BeginMatch(match));
    TurnStarted(i_TurnNo);
}

void GameController::CreateTokens() {
    auto& e = tw::Engine::Get();
    const TokenTemplate* templates[4] = {&BlueTokenTemplate, &RedTokenTemplate, &GreenTokenTemplate,
                                         &YellowTokenTemplate};
    for (int i = 0; i < rules::kTokensPerSeat; ++i) {
        for (int seat = 0; seat < rules::kSeatCount; ++seat) {
            // Seats not in play get no token at all; no rule would read it.
            if (!match.b_SeatInPlay[size_t(seat)]) continue;
            const TokenTemplate& tpl = *templates[seat];
            // Made in its holder at its home spot: the same as making it at the scene's
            // top and moving it there, without the moves.
            tw::GameObject* holder = Holder(seat);
            std::string name = std::string(kSeatWord[seat]) + "Token" + std::to_string(i);
            tw::GameObject* o = holder ? holder->AddChild(std::move(name)) : e.activeScene()->Create(std::move(name));
            const tw::match::Vec2 spot = rules::kHomeSpots[size_t(i)];
            o->localPosition = {spot.x, spot.y, 0};
            o->size = {1, 1};
            o->localScale = {kRestScale, kRestScale, kRestScale};
            auto* sp = o->Add<tw::Sprite>();
            sp->picture = tpl.body;
            sp->order = 3;
            sp->raycastTarget = true;
            // The selection marker, first child, hidden until a selection pass shows it.
            // Nothing shows it in a run that shows nothing: there the token has none.
            if (LooksShown()) {
                tw::GameObject* marker = o->AddChild("Marker");
                marker->size = {boardart::kMarkerSize, boardart::kMarkerSize};
                auto* ms = marker->Add<tw::Sprite>();
                ms->picture = tpl.marker;
                ms->color = tw::Color::Hex(0xffe066);
                ms->order = 2;
                auto* pulse = marker->Add<ArtPulse>();
                pulse->spinDegPerSecond = 70;
                pulse->alphaLow = 0.65f;
                marker->SetActive(false);
            }
            auto* tc = o->Add<TokenController>(match.Token(seat, i), tpl.TokenNo, i);

            TokenLists[size_t(seat)].push_back(tc);
            tokenSprites_[size_t(seat)].push_back(sp);
            tc->Token_Home_Position = uint8_t(i + 1);
        }
    }
}

// ---------------------------------------------------------------- helpers

tw::match::ModeFlags GameController::Mode() const { return config.mode; }

int GameController::NextDiceIndex() {
    const int queued = QueuedDiceIndex();
    return queued >= 0 ? queued : diceRandom_.Range(0, 6);
}

tw::match::MatchContext GameController::Context() {
    // The roster's names are drawn once the match scene is up; the rest came with the
    // choice, which never changes after the controller woke: copied once. Every landing
    // asks, so a roster name is copied only when it differs.
    if (!namesTaken_) {
        seatNames_ = config.names;
        namesTaken_ = true;
    }
    const std::string* bots[3] = {&GLOBALS::bot1Name, &GLOBALS::bot2Name, &GLOBALS::bot3Name};
    for (size_t i = 0; i < 3; ++i)
        if (seatNames_.botName[i] != *bots[i]) seatNames_.botName[i] = *bots[i];
    rules::MatchContext ctx;
    ctx.board = board;
    ctx.mode = Mode();
    ctx.names = &seatNames_;
    ctx.betAmount = config.bet;
    return ctx;
}

tw::GameObject* GameController::Holder(int seat) const {
    switch (seat) {
        case 0: return G_BlueTokens;
        case 1: return G_RedTokens;
        case 2: return G_GreenTokens;
        case 3: return G_YellowTokens;
        default: return nullptr;
    }
}

CellController* GameController::PathCell(int seat, int pathIndex) const {
    const auto& path = TokenCellLists[size_t(seat & 3)];
    if (pathIndex < 0 || size_t(pathIndex) >= path.size()) return nullptr;
    return path[size_t(pathIndex)];
}

CellController* GameController::FinalCell() const {
    if (!G_Cells || G_Cells->ChildCount() == 0) return nullptr;
    return G_Cells->Child(G_Cells->ChildCount() - 1)->Get<CellController>();
}

bool GameController::SeatInPlay(int seat) const { return seat >= 0 && seat < 4 && match.b_SeatInPlay[size_t(seat)]; }

void GameController::ShowTurnText() {
    if (TurnLabel::Instance) TurnLabel::Instance->Refresh();
    else if (txt_TurnNo) txt_TurnNo->text = TurnLabel::TurnText(Mode(), 4, i_TurnNo & 3);
}

void GameController::SetMarker(TokenController* t, bool on) {
    if (tw::GameObject* m = t ? t->Marker() : nullptr) m->SetActive(on);
}

void GameController::QueueDiceFace(int face) {
    if (auto* q = DiceQueue(true)) q->faces.push_back(face);
}

void GameController::ClearDiceQueue() {
    if (auto* q = DiceQueue(false)) q->faces.clear();
}

size_t GameController::QueuedDiceFaces() {
    auto* q = DiceQueue(false);
    return q ? q->faces.size() : 0;
}

void GameController::CheckInvariantsAfterMove() {
#ifdef TW_DEBUG_CHECKS
    const std::string broken = rules::CheckMatchInvariants(match, *board, haveLastChecked_ ? &lastChecked_ : nullptr);
    if (!broken.empty()) tw::Log::Write("match invariant broken after a move: " + broken);
    lastChecked_ = match;
    haveLastChecked_ = true;
#endif
}

// ---------------------------------------------------------------- the turn flow

rules::FlowStep GameController::Play(const rules::Event& e) {
    // The dice record watches a roll from outside: whether the forced six was due, and
    // how many uniform draws the shown face took.
    const int seat = i_TurnNo & 3;
    const bool forced = tw::match::DiceRecord::ForcedSixDue(match);
    int draws = 0;
    const rules::FlowStep r = rules::Advance(match, *board, e, [this, &draws] {
        ++draws;
        return NextDiceIndex();
    });
    if (r.Has(rules::effect::Rolled)) diceRecord.Add(tw::match::DiceRecord::Entry(seat, r.value, forced, draws));
    if (r.acted) {
        PlayEffects(r);
        if (r.Has(rules::effect::Rolled) && e.kind == rules::FlowEvent::ComputerRoll && tw::Log::Active())
            tw::Log::Write("GameController Dicevalue  :  " + std::to_string(r.value));
        Schedule(r);
    }
    return r;
}

namespace {
// Each step's name, measured once: every scheduled step is named.
std::string_view StepName(rules::FlowEvent kind) {
    static std::array<std::string_view, 256> names{};
    std::string_view& n = names[size_t(kind)];
    if (n.empty()) n = rules::FlowEventName(kind);
    return n;
}
}  // namespace

void GameController::Schedule(const rules::FlowStep& r) {
    for (int i = 0; i < r.count; ++i) {
        rules::Event e;
        e.kind = r.next[size_t(i)];
        e.serial = r.serial;
        const double delay = rules::FlowDelayMs(e.kind) / 1000.0;
        if (e.kind == rules::FlowEvent::ComputerDecision)
            Invoke(StepName(e.kind), delay, [this, e] { Decide(e); });
        else
            Invoke(StepName(e.kind), delay, [this, e] { Play(e); });
    }
}

void GameController::PlayEffects(const rules::FlowStep& r) {
    using namespace rules::effect;
    if (r.Has(Rolled)) {
        i_DiceValue = r.value;
        SoundHandler::PlayEffect(&SoundHandler::Dice_Sound);
        DiceRolled(i_TurnNo, r.value);
        StartRollAnimation();
    }
    if (r.Has(SelectionStarted)) ShowSelection();
    if (r.Has(MoveStarted)) {
        const auto& tokens = TokenLists[size_t(r.moveSeat & 3)];
        if (size_t(r.moveToken) < tokens.size()) tokens[size_t(r.moveToken)]->MoveCoins();
    }
    if (r.Has(Skipped) && LooksShown()) {
        // The skipping seat's tokens settle at their resting size; nothing of theirs is selectable.
        for (TokenController* t : TokenLists[size_t(r.handedFrom & 3)]) {
            tw::Engine::Get().tweens.Scale(t->gameObject(), {kRestScale, kRestScale, kRestScale}, kScaleSeconds);
            SetMarker(t, false);
        }
        ShowTurnText();
    }
    if (r.Has(WinnersSkipped) && LooksShown()) {
        for (const auto& seatTokens : TokenLists)
            for (TokenController* t : seatTokens) t->gameObject()->localScale = {kRestScale, kRestScale, kRestScale};
        ShowTurnText();
    }
    // The note only shows (and logs) why a roll passed.
    if (r.Has(TurnSkipped) && r.handedFrom >= 0 && (LooksShown() || tw::Log::Active()))
        MatchNotes::RollPassed(*this, r.handedFrom, i_DiceValue);
    if (r.Has(HandedOver)) ShowHandOver();
    if (r.Has(PositionChanged)) {
        tw::Log::Write("change position");
        if (LooksShown()) {
            for (const auto& seatTokens : TokenLists)
                for (TokenController* t : seatTokens) SetMarker(t, false);
            if (DiceAnimationScript::Instance) DiceAnimationScript::Instance->b_Can_Position_Change = true;
            CheckCellChildCount();
        }
    }
}

void GameController::TurnStarted(int seat) {
    if (DiceAnimationScript::Instance) DiceAnimationScript::Instance->ShowNeutralFace(seat);
}

void GameController::DiceRolled(int seat, int value) {
    (void)seat;
    (void)value;
}

// ---------------------------------------------------------------- rolling

void GameController::StartRollAnimation() {
    if (G_Dice && LooksShown())
        if (auto* anim = G_Dice->Get<DiceAnimationScript>()) anim->Play("DiceAnim");
}

void GameController::OnDiceClick() { Play({rules::FlowEvent::HumanRoll}); }

void GameController::ComputerRollDice() {
    rules::Event e{rules::FlowEvent::ComputerRoll};
    e.serial = match.turnSerial;
    Play(e);
}

// ---------------------------------------------------------------- selection pass

void GameController::M_Home_Count() {
    rules::Event e{rules::FlowEvent::SelectionPass};
    e.serial = match.turnSerial;
    Play(e);
}

void GameController::ShowSelection() {
    // Every token of the seat grows to the selected size with its marker; the ones the
    // rules blocked shrink back right after (their tween starts later, so it wins).
    if (!LooksShown()) return;
    auto& tweens = tw::Engine::Get().tweens;
    const auto& tokens = TokenLists[size_t(i_TurnNo & 3)];
    for (TokenController* t : tokens) {
        if (t->TokenPositionValue < Winning_Position) {
            tweens.Scale(t->gameObject(), {kSelectedScale, kSelectedScale, kSelectedScale}, kScaleSeconds);
            SetMarker(t, true);
        }
    }
    for (TokenController* t : tokens) {
        if (t->state.b_Selectable) continue;
        tweens.Scale(t->gameObject(), {kRestScale, kRestScale, kRestScale}, kScaleSeconds);
        SetMarker(t, false);
    }
}

void GameController::InvokeComputerAIMovement() {
    rules::Event e{rules::FlowEvent::ComputerDecision};
    e.serial = match.turnSerial;
    Decide(e);
}

void GameController::Decide(rules::Event e) {
    // The strategy chain picks only while the match goes on and the seat has not finished.
    e.token = -1;
    if (e.serial == match.turnSerial && rules::ComputerMustChoose(match) && ComputerSeats::Driver)
        e.token = int8_t(ComputerSeats::Driver->ChooseToken(match, *board));
    Play(e);
}

void GameController::Automatic_Movement() {
    rules::Event e{rules::FlowEvent::AutomaticMove};
    e.serial = match.turnSerial;
    Play(e);
}

void GameController::Turn_Skip() {
    rules::Event e{rules::FlowEvent::TurnSkip};
    e.serial = match.turnSerial;
    Play(e);
}

// ---------------------------------------------------------------- touches and moves

void GameController::TouchToken(int seat, int listIndex) {
    rules::Event e{rules::FlowEvent::Touch};
    e.seat = int8_t(seat);
    e.token = int8_t(listIndex);
    // The touch tests' lines, as far as the touch gets; a touch on a token that is
    // not highlighted (or kept at home by the lock) writes none.
    const bool highlighted = match.b_SelectionShown && match.Token(seat & 3, listIndex & 3).b_Selectable;
    const rules::TouchBlock block = rules::TouchTest(match, seat & 3, listIndex & 3, highlighted);
    const char* tf[2] = {"False", "True"};
    if (block != rules::TouchBlock::NotHighlighted && block != rules::TouchBlock::HomeLock) {
        tw::Log::Write(std::string("b_IsTokenMoving  :  ") + tf[b_IsTokenMoving]);
        if (block != rules::TouchBlock::TokenMoving) {
            tw::Log::Write(std::string("b_CanRollDice  :  ") + tf[b_CanRollDice]);
            if (block != rules::TouchBlock::NotRolled) tw::Log::Write("i_TurnNo  :  " + std::to_string(i_TurnNo));
        }
    }
    Play(e);
}

void GameController::MoveCompleted(int seat, int listIndex) {
    tw::Log::Write("OnMoveComplete");
    rules::Event e{rules::FlowEvent::MoveComplete};
    e.seat = int8_t(seat);
    e.token = int8_t(listIndex);
    const int seatToMove = i_TurnNo;
    const rules::FlowStep r = rules::Advance(match, *board, e, [this] { return NextDiceIndex(); });  // draws nothing
    ShowMoveComplete(r.completed, seat, listIndex, seatToMove);
    PlayEffects(r);
    Schedule(r);
    CheckInvariantsAfterMove();
}

void GameController::ShowMoveComplete(const rules::MoveCompleteResult& r, int seat, int listIndex, int seatToMove) {
    if (!LooksShown()) {
        if (tw::Log::Active())
            for (int i = 0; i < r.debugLineCount; ++i) tw::Log::Write(r.debugLines[size_t(i)]);
        return;
    }
    if (r.placeHomeAndFinished) {
        for (int s = 0; s < 4; ++s) {
            if (!SeatInPlay(s)) continue;
            for (TokenController* t : TokenLists[size_t(s)]) {
                if (t->TokenPositionValue == -1) t->gameObject()->SetParent(Holder(s), true);
                if (t->TokenPositionValue == Winning_Position - 1)
                    if (CellController* fin = PathCell(s, t->TokenPositionValue))
                        t->gameObject()->SetParent(fin->gameObject(), true);
            }
        }
    }
    if (r.placeMovedToken) {
        const auto& tokens = TokenLists[size_t(seat & 3)];
        if (size_t(listIndex) < tokens.size()) {
            TokenController* moved = tokens[size_t(listIndex)];
            if (CellController* cell = PathCell(seat, moved->TokenPositionValue))
                moved->gameObject()->SetParent(cell->gameObject(), true);
        }
    }
    if (r.hideFinishingLock)
        if (tw::GameObject* lock = G_PLock[size_t(seatToMove & 3)]) lock->SetActive(false);
    for (int i = 0; i < r.debugLineCount; ++i) tw::Log::Write(r.debugLines[size_t(i)]);
    auto& tweens = tw::Engine::Get().tweens;
    for (int s = 0; s < 4; ++s) {
        if (!SeatInPlay(s)) continue;
        for (TokenController* t : TokenLists[size_t(s)])
            tweens.Scale(t->gameObject(), {kRestScale, kRestScale, kRestScale}, kScaleSeconds);
    }
    ShowTurnText();
}

bool GameController::CanSkip() const {
    const auto& s = match;
    return s.b_CanRollDice && !s.b_IsTokenMoving && !s.b_GameOver && s.seats.HumanRolls(s.i_TurnNo) &&
           s.phase == rules::TurnPhase::AwaitRoll;
}

bool GameController::SkipTurn() { return Play({rules::FlowEvent::Skip}).acted; }

// ---------------------------------------------------------------- hand-over

void GameController::ShowHandOver() {
    // InvokeCellNo: the new seat's board tokens stand on their cells again.
    const int seat = i_TurnNo;
    for (TokenController* t : TokenLists[size_t(seat & 3)]) {
        if (t->TokenPositionValue == -1 || !LooksShown()) continue;
        if (CellController* cell = PathCell(t->TokenNo, t->TokenPositionValue)) t->gameObject()->SetParent(cell->gameObject(), true);
    }
    if (match.seats.turnStarts && ComputerSeats::Driver) ComputerSeats::Driver->TurnStarted(seat);
    TurnStarted(seat);
}

void GameController::InvokeChangePosition() {
    rules::Event e{rules::FlowEvent::ChangePosition};
    e.serial = match.turnSerial;
    Play(e);
}

void GameController::CheckCellChildCount() { shared_cells::Apply(*this); }

// ---------------------------------------------------------------- every frame

void GameController::Update() {
    for (int seat = 0; seat < 4; ++seat) {
        if (!SeatInPlay(seat)) continue;
        const int order = seat == i_TurnNo ? 4 : 3;
        const auto& tokens = TokenLists[size_t(seat)];
        const auto& sprites = tokenSprites_[size_t(seat)];
        for (size_t k = 0; k < tokens.size() && k < sprites.size(); ++k) {
            tw::Sprite* sp = sprites[k];
            sp->order = order;
            // A finished token never moves again; on the small boards it reaches over
            // the neighbouring cell, so it lets touches through to the token there.
            sp->raycastTarget = tokens[k]->TokenPositionValue != Winning_Position - 1;
        }
    }
    for (int seat = 0; seat < 4; ++seat)
        if (Home_Lock[size_t(seat)])
            Home_Lock[size_t(seat)]->SetActive(match.i_Home_Count[size_t(seat)] == 1 && match.Player_Record[size_t(seat)] < 2);
    DiceAnimationScript* dice = DiceAnimationScript::Instance;
    if (dice && dice->b_Can_Position_Change) {
        for (int seat = 0; seat < 4; ++seat)
            if (Blink[size_t(seat)]) Blink[size_t(seat)]->SetActive(seat == i_TurnNo);
        if (diceTable_ && G_Dice_Parent) {
            const int seat = i_TurnNo & 3;
            G_Dice_Parent->SetPosition(V3(diceSpot ? diceSpot(*diceTable_, seat) : diceTable_->diceHolder[size_t(seat)]));
            // A small pop as the dice arrives (its holder's scale is not read by any rule).
            G_Dice_Parent->localScale = {0.85f, 0.85f, 1};
            tw::Engine::Get().tweens.Scale(G_Dice_Parent, {1, 1, 1}, 0.18, tw::Ease::OutBack);
        }
        dice->b_Can_Position_Change = false;
    }
    if (turnBadge) turnBadge->color = boardart::kSeat[i_TurnNo & 3];
}

// ---------------------------------------------------------------- finishing and the end

void GameController::CheckWinner() {
    const rules::MatchContext ctx = Context();
    ShowWinner(rules::CheckWinner(match, ctx));
}

void GameController::RefreshWinnerNames() {
    WinnerList.clear();
    for (int i = 0; i < match.WinnerList.count; ++i)
        if (auto n = rules::WinnerListName(Mode(), seatNames_, match.WinnerList.seat[size_t(i)]))
            WinnerList.emplace_back(*n);
}

void GameController::ShowHeader(const rules::HeaderStatus& h, int listedCount) {
    for (int i = 0; i < listedCount && size_t(i) < WinnerList.size(); ++i)
        if (WinnerList[size_t(i)] == GLOBALS::userName) tw::Log::Write("winner" + std::to_string(i));
    if (h.winLoseCalled && GameOverScript::Instance) GameOverScript::Instance->WinLoseGame(h.win);
}

void GameController::ShowWinner(const rules::WinnerResult& r) {
    CrownScript* crowns = CrownScript::Instance;
    const int listedBefore = int(WinnerList.size());
    if (crowns)
        for (int seat = 0; seat < 4; ++seat)
            for (int k = 0; k < 4; ++k)
                if ((r.smallCrowns[size_t(seat)] >> k & 1) && !crowns->BigCrown(seat)->activeSelf())
                    crowns->SmallCrown(seat, k)->SetActive(true);
    for (int i = 0; i < r.finishedCount; ++i) {
        const int seat = r.finishedSeats[size_t(i)];
        if (seat == 0 && r.rewardRan) {
            // The reward of the global modes, before seat 0's name is in the list.
            const rules::ModeFlags mode = Mode();
            if (mode.GlobalOneOnOne) {
                GLOBALS::rewardedAmount = r.reward.rewardedAmount;
                ShowHeader(r.reward.header, listedBefore);
            }
            if (mode.GlobalFourPlayer) {
                ShowHeader(r.reward.header, listedBefore);
                GLOBALS::rewardedAmount = r.reward.rewardedAmount;
            }
            if (r.reward.paid) tw::Wallet::Credit(GLOBALS::rewardedAmount, "match reward");
        }
        if (crowns) {
            crowns->BigCrown(seat)->SetActive(true);
            for (int k = 0; k < 4; ++k) crowns->SmallCrown(seat, k)->SetActive(false);
        }
    }
    RefreshWinnerNames();
    ShowGameOver(r.gameOver);
}

void GameController::ShowGameOver(const rules::GameOverResult& r) {
    tw::AccountEvents::MatchEnded();
    if (CrownScript* crowns = CrownScript::Instance)
        for (int seat = 0; seat < 4; ++seat) {
            if (r.badge[size_t(seat)] < 0) continue;
            tw::GameObject* big = crowns->BigCrown(seat);
            for (size_t j = 0; j < big->ChildCount() && j < 3; ++j) big->Child(j)->SetActive(int(j) == r.badge[size_t(seat)]);
        }
    if (!r.ended) return;
    if (GameOverScript* panel = GameOverScript::Instance) {
        for (int i = 0; i < match.WinnerList.count && i < 3; ++i)
            if (panel->WinnerTextList[size_t(i)]) panel->WinnerTextList[size_t(i)]->text = std::string(r.rows[size_t(i)]);
        if (!r.rows[3].empty() && panel->WinnerTextList[3]) panel->WinnerTextList[3]->text = std::string(r.rows[3]);
    }
    ShowHeader(r.header, int(WinnerList.size()));
    if (r.debugLabel) tw::Log::Write(std::string(r.debugLabel) + std::to_string(r.header.place));
    if (GameOverPanel) tw::Engine::Get().tweens.Scale(GameOverPanel, {1, 1, 1}, 0.3, tw::Ease::OutBack);
}
