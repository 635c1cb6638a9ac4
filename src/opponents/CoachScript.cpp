#include "opponents/CoachScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "match/GameController.h"
#include "match/GameManager.h"
#include "match/SoundHandler.h"
#include "match/TokenController.h"
#include "opponents/ChancesSettings.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/UiText.h"
#include "services/PreferencesStore.h"
#include "services/Services.h"

using tw::match::MatchState;

CoachScript* CoachScript::instance = nullptr;

// One estimate, run by a kept worker. Records are reused: a frame that starts an
// estimate fills one in place and hands it over.
struct CoachScript::Job : tw::opponents::PlayoutPool::Task {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    bool hint = false;
    MatchState state;
    tw::opponents::PlayoutOptions options;
    tw::opponents::ChanceEstimate chances;
    tw::opponents::HintEstimate best;
    void Run() override {
        if (hint) best = tw::opponents::EstimateBestMove(state, options);
        else chances = tw::opponents::EstimateChances(state, options);
        done.store(true, std::memory_order_release);
    }
};

namespace {

const char* const kSeatWord[4] = {"Blue", "Red", "Green", "Yellow"};

// What changes with a move or a passed turn (not with a roll).
uint64_t PositionKey(const MatchState& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const auto& seat : s.TokenList)
        for (const auto& t : seat) mix(uint8_t(t.TokenPositionValue));
    mix(uint64_t(s.i_TurnNo));
    for (int i = 0; i < 4; ++i) mix(uint8_t(s.Player_Record[size_t(i)]) | uint64_t(s.b_PlayerWin[size_t(i)]) << 8);
    mix(s.WinnerList.count);
    return h;
}

#ifdef __EMSCRIPTEN__
constexpr int kBrowserPlayouts = 300;
#endif

std::string Percent(double p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f%%", 100 * p);
    return buf;
}

}  // namespace

bool CoachScript::Enabled() const {
    const GameManager& gm = GameManager::Flags();
    const bool global = gm.GlobalOneOnOne || gm.GlobalFourPlayer;
    // Asked every frame: the stored switch is read again only when the preferences may
    // have changed (a write, or another writer of the file) or the mode or run did.
    const tw::PreferencesStore* store = tw::Services::prefs;
    const uint64_t changes = store ? store->Changes() : 0;
    if (!store || !enabledKnown_ || store != enabledStore_ || changes != enabledChanges_ || global != enabledGlobal_ ||
        ChancesSettings::runAllowsPlayouts != enabledRunAllows_) {
        enabled_ = ChancesSettings::Enabled(global);
        enabledKnown_ = store != nullptr;
        enabledStore_ = store;
        enabledChanges_ = store ? store->Changes() : 0;  // after the reads, which may have seen a writer
        enabledGlobal_ = global;
        enabledRunAllows_ = ChancesSettings::runAllowsPlayouts;
    }
    return enabled_;
}

// What it works out is only ever shown (the chance pills and the hint).
CoachScript::CoachScript() { looksOnly = true; }

CoachScript::~CoachScript() { StopWorkers(); }

CoachScript::Job* CoachScript::FreeJob() {
    for (const auto& j : jobs_)
        if (!j->Busy() && j.get() != chancesJob_ && j.get() != hintJob_) return j.get();
    // Every record is still in use (a dropped estimate finishing its playout): one more.
    jobs_.push_back(std::make_unique<Job>());
    return jobs_.back().get();
}

CoachScript::Job* CoachScript::Launch(const MatchState& s, bool hint) {
    int n = threads >= 0 ? threads : ChancesSettings::workerThreads;
    // The core count is read from the system each time it is asked: once is enough.
    static const int cores = int(std::thread::hardware_concurrency());
    if (n == 0) n = std::max(1, cores - 1);  // one core stays with the frames
    // The estimate's workers give way to the frame thread when the cores are busy: a
    // window's animations must not stutter while the chances are worked out. Only a
    // window has frames to protect; headless runs keep the estimate at full pace.
    const bool spare = !tw::Engine::Get().headless();
#ifndef __EMSCRIPTEN__
    if (!pool_) {
        // Made once: the estimate and the hint may run side by side.
        jobs_.reserve(6);
        for (int i = 0; i < 4; ++i) jobs_.push_back(std::make_unique<Job>());
        pool_ = std::make_unique<tw::opponents::PlayoutPool>(n, spare);
    } else if (pool_->threads() < n) {
        pool_->Reserve(n);
    }
#endif
    Job* job = FreeJob();
    job->cancel.store(false, std::memory_order_relaxed);
    job->done.store(false, std::memory_order_relaxed);
    job->hint = hint;
    job->state = s;
    job->chances = {};
    job->best = {};
    job->options = {};
    job->options.playouts = playouts;
    job->options.threads = n;
    job->options.seed = tw::opponents::PositionSeed(s) ^ (hint ? 0x4117ull : 0);
    job->options.cancel = &job->cancel;
#ifdef __EMSCRIPTEN__
    // A browser page has no worker threads here: a smaller estimate, played at
    // once on the frame that asks for it (a few hundredths of a second).
    (void)spare;
    job->options.threads = 1;
    job->options.playouts = std::min(job->options.playouts, kBrowserPlayouts);
    job->Run();
#else
    // The pool's workers are lowered already.
    job->options.pool = pool_.get();
    if (!pool_->Post(*job)) {  // stopping: nothing to show
        job->chances.cancelled = job->best.cancelled = true;
        job->done.store(true, std::memory_order_release);
    }
#endif
    return job;
}

void CoachScript::StopWorkers() {
    if (chancesJob_) chancesJob_->cancel = true;
    if (hintJob_) hintJob_->cancel = true;
    chancesJob_ = hintJob_ = nullptr;
    for (const auto& j : jobs_) j->cancel = true;
    pool_.reset();  // joins: a running estimate stops within a playout
}

void CoachScript::OnDestroy() {
    StopWorkers();
    if (instance == this) instance = nullptr;
}

void CoachScript::Update() {
    if (!instance) instance = this;
    GameController* gc = GameController::Instance;
    if (!gc) return;
    const MatchState& s = gc->match;
    const bool on = Enabled() && !s.b_GameOver;
    if (!on) {
        for (tw::GameObject* p : G_ChancePill)
            if (p) p->SetActive(false);
        if (Btn_Hint) Btn_Hint->SetActive(false);
        HideHint();
        if (chancesJob_) chancesJob_->cancel = true;
        if (hintJob_) hintJob_->cancel = true;
        chancesJob_ = hintJob_ = nullptr;
        haveChancesKey_ = haveHintKey_ = false;
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (G_ChancePill[size_t(i)]) G_ChancePill[size_t(i)]->SetActive(s.b_SeatInPlay[size_t(i)]);

    if (!s.b_IsTokenMoving) {
        const uint64_t key = PositionKey(s);
        if (!haveChancesKey_ || key != chancesKey_) {
            // A new position: the estimate of the last one is stale.
            if (chancesJob_) chancesJob_->cancel = true;
            haveChancesKey_ = true;
            chancesKey_ = key;
            ++generation_;
            chancesReady_ = false;
            MatchState start = s;
            start.b_CanRollDice = true;
            chancesJob_ = Launch(start, false);
            for (tw::UiText* t : txt_Chance)
                if (t) t->text = "...";
        }
    }

    // The hint: seat 0 has rolled and chooses between two or more tokens.
    int selectable = 0;
    for (const auto& t : s.TokenList[0]) selectable += t.b_Selectable;
    const bool offer = s.i_TurnNo == 0 && !s.b_CanRollDice && !s.b_IsTokenMoving && selectable >= 2;
    if (offer) {
        const uint64_t key = PositionKey(s) ^ (uint64_t(s.i_DiceValue) << 56);
        if (!haveHintKey_ || key != hintKey_) {
            if (hintJob_) hintJob_->cancel = true;
            haveHintKey_ = true;
            hintKey_ = key;
            hintReady_ = false;
            hintRequested_ = false;
            HideHint();
            hintJob_ = Launch(s, true);
        }
    } else if (hintOffered_) {
        if (hintJob_) hintJob_->cancel = true;
        hintJob_ = nullptr;
        haveHintKey_ = false;
        hintRequested_ = false;
        HideHint();
    }
    hintOffered_ = offer;
    if (Btn_Hint) Btn_Hint->SetActive(offer);
    Collect();
    if (G_HintRing && G_HintRing->activeSelf() && hintReady_ && hint_.token >= 0) {
        // Follow the token while the shared-cell layout moves it.
        const auto& list = gc->TokenLists[0];
        if (size_t(hint_.token) < list.size()) G_HintRing->localPosition = list[size_t(hint_.token)]->gameObject()->position();
    }
}

void CoachScript::Collect() {
    if (chancesJob_ && chancesJob_->done.load(std::memory_order_acquire)) {
        if (!chancesJob_->chances.cancelled) {
            chances_ = chancesJob_->chances;
            chancesReady_ = true;
            ShowChances();
        }
        chancesJob_ = nullptr;
    }
    if (hintJob_ && hintJob_->done.load(std::memory_order_acquire)) {
        if (!hintJob_->best.cancelled) {
            hint_ = hintJob_->best;
            hintReady_ = true;
            if (hintRequested_) ShowHint();
        }
        hintJob_ = nullptr;
    }
}

void CoachScript::ShowChances() {
    for (int i = 0; i < 4; ++i)
        if (txt_Chance[size_t(i)]) txt_Chance[size_t(i)]->text = std::string(kSeatWord[i]) + " " + Percent(chances_.chance[size_t(i)]);
}

void CoachScript::OnClickHint() {
    SoundHandler::PlayClick();
    hintRequested_ = true;
    if (hintReady_) ShowHint();
    else if (txt_Hint) txt_Hint->text = "Thinking...";
}

void CoachScript::ShowHint() {
    if (hint_.token < 0) return;
    if (txt_Hint) txt_Hint->text = "Best move: wins " + Percent(hint_.chance[size_t(hint_.token)]);
    if (G_HintRing) {
        G_HintRing->SetActive(true);
        if (GameController* gc = GameController::Instance) {
            const auto& list = gc->TokenLists[0];
            if (size_t(hint_.token) < list.size()) G_HintRing->localPosition = list[size_t(hint_.token)]->gameObject()->position();
        }
    }
}

void CoachScript::HideHint() {
    if (G_HintRing) G_HintRing->SetActive(false);
    if (txt_Hint) txt_Hint->text = "";
}

CoachScript::Snapshot CoachScript::Current() const {
    Snapshot v;
    v.enabled = Enabled();
    v.ready = chancesReady_;
    v.generation = generation_;
    v.chances = chances_;
    v.hintOffered = hintOffered_;
    v.hintReady = hintReady_;
    v.hintShown = G_HintRing && G_HintRing->activeSelf();
    v.hint = hint_;
    return v;
}

void CoachScript::WaitForEstimates() {
    for (const Job* job : {chancesJob_, hintJob_})
        while (job && !job->done.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Collect();
}
