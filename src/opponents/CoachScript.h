#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match/rules/MatchState.h"
#include "opponents/PlayoutPool.h"
#include "opponents/WinChances.h"
#include "platform/Component.h"

namespace tw {
class GameObject;
class UiText;
}  // namespace tw

// Win chances on the board and the hint for seat 0. After every move the rest of the
// match is played out many times on worker threads (never in a frame); a move made
// meanwhile drops the estimate in progress. The workers are made once, with the
// first estimate, and kept until the coach goes with its scene. On seat 0's turn, after the roll, the hint
// button marks the token whose move finishes first most often, with its chance.
class CoachScript : public tw::Component {
public:
    static CoachScript* instance;
    // What it works out is only ever shown (the chance pills and the hint).
    CoachScript();
    ~CoachScript() override;

    std::array<tw::GameObject*, 4> G_ChancePill{};  // one per seat, hidden for seats not in play
    std::array<tw::UiText*, 4> txt_Chance{};
    tw::GameObject* Btn_Hint = nullptr;
    tw::UiText* txt_Hint = nullptr;  // what the hint says, under the button
    tw::GameObject* G_HintRing = nullptr;  // world-space ring over the best token

    int playouts = 10000;   // per estimate, and per candidate move for the hint
    int threads = -1;       // -1: as the run's settings say; 0: every core

    void Update() override;
    void OnDestroy() override;
    void OnClickHint();

    bool Enabled() const;

    // What the driver reports.
    struct Snapshot {
        bool enabled = false;
        bool ready = false;                 // the estimate for the current position is in
        uint64_t generation = 0;            // positions estimated so far (a new one per move)
        tw::opponents::ChanceEstimate chances;
        bool hintOffered = false;           // the hint button is shown
        bool hintReady = false;
        bool hintShown = false;             // the player asked and the mark is on the board
        tw::opponents::HintEstimate hint;
    };
    Snapshot Current() const;
    // Blocks until the estimates of the current position are in (driver and tests only;
    // a frame never waits), then shows them as a frame would.
    void WaitForEstimates();
    // The kept workers (null before the first estimate and after the coach is gone).
    const tw::opponents::PlayoutPool* Pool() const { return pool_.get(); }
    // Estimate records made so far: they are reused once their workers are done with them.
    size_t JobRecords() const { return jobs_.size(); }

private:
    struct Job;
    Job* Launch(const tw::match::MatchState& s, bool hint);
    Job* FreeJob();
    void StopWorkers();
    void Collect();
    void ShowChances();
    void ShowHint();
    void HideHint();

    // Declared before the pool: the workers are joined before the records they use go.
    std::vector<std::unique_ptr<Job>> jobs_;
    std::unique_ptr<tw::opponents::PlayoutPool> pool_;
    Job* chancesJob_ = nullptr;
    Job* hintJob_ = nullptr;
    uint64_t chancesKey_ = 0, hintKey_ = 0;
    bool haveChancesKey_ = false, haveHintKey_ = false;
    bool chancesReady_ = false, hintReady_ = false, hintRequested_ = false, hintOffered_ = false;
    uint64_t generation_ = 0;
    // Enabled() as last worked out, and what it was worked out from.
    mutable bool enabled_ = false, enabledKnown_ = false, enabledGlobal_ = false, enabledRunAllows_ = false;
    mutable uint64_t enabledChanges_ = 0;
    mutable const void* enabledStore_ = nullptr;
    tw::opponents::ChanceEstimate chances_;
    tw::opponents::HintEstimate hint_;
};
