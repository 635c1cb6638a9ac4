#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Routine.h"

namespace tw {

class Component;

// Delayed named calls and waiting routines on the single game timeline. The
// scheduler never reads a clock: the engine passes the times in.
class Scheduler {
public:
    // Times within this tolerance count as reached, so 12 frames of 1/60 s reach 0.2 s.
    static constexpr double kEpsilon = 1e-6;

    void Invoke(Component* owner, const std::shared_ptr<int>& life, std::string_view name, double due,
                std::function<void()>&& fn);
    void Cancel(const Component* owner, std::string_view name);
    void CancelAll(const Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;
    // Runs every call due at `now`, earliest first, ties in request order; calls
    // requested while running that are already due run too.
    void RunDue(double now);
    size_t PendingCalls() const { return heap_.size(); }

    void StartRoutine(Component* owner, std::weak_ptr<int> life, Routine routine, double now, double realNow, long long frame);
    void StopRoutines(const Component* owner);
    // Most frames have no routine at all: those cost only the check.
    void ResumeRoutines(double now, double realNow, long long frame) {
        if (!routines_.empty()) ResumeWaiting(now, realNow, frame);
    }
    // True when a routine ran (it may have changed what the next frame shows).
    bool ResumeEndOfFrame(long long frame) { return !routines_.empty() && ResumeAtEndOfFrame(frame); }
    size_t RunningRoutines() const { return routines_.size(); }

    void Clear();
    // Earliest due time of any pending call (infinity when none): lets a fast runner skip idle frames.
    double NextDue() const { return heap_.empty() ? std::numeric_limits<double>::infinity() : EarliestDue(); }
    // Earliest time a routine may need to resume: its game-time wait, or `now`
    // when it waits on anything else (a frame, a completion, a condition).
    double NextWake(double now) const { return routines_.empty() ? std::numeric_limits<double>::infinity() : EarliestWake(now); }
    // For a sleeping loop: the earliest game-time and real-time waits of the routines;
    // `everyFrame` when one waits on a frame, a completion or a condition.
    void RoutineWakes(double& game, double& real, bool& everyFrame) const;

private:
    // A pending call lives in a slot that stays put (and is used again, keeping the
    // room its name took); the heap orders small entries that point at the slots.
    struct Call {
        const Component* owner = nullptr;
        std::weak_ptr<int> life;
        std::string name;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Due {
        double due;
        uint64_t seq;
        uint32_t slot;
    };
    struct Later {
        bool operator()(const Due& a, const Due& b) const {
            return a.due > b.due || (a.due == b.due && a.seq > b.seq);
        }
    };
    struct RoutineEntry {
        const Component* owner;
        std::weak_ptr<int> life;
        std::coroutine_handle<Routine::promise_type> handle;
        bool dead = false;
    };
    void ResumeWaiting(double now, double realNow, long long frame);
    bool ResumeAtEndOfFrame(long long frame);
    double EarliestDue() const;
    double EarliestWake(double now) const;
    bool Ready(const RoutineWait& w, double now, double realNow, long long frame) const;
    void Resume(RoutineEntry& e, double now, double realNow, long long frame);
    void Compact();

    std::vector<Due> heap_;
    std::vector<Call> calls_;
    std::vector<uint32_t> freeSlots_;
    uint64_t seq_ = 0;
    std::vector<RoutineEntry> routines_;
    std::coroutine_handle<Routine::promise_type> running_{};
    bool iterating_ = false;
    double now_ = 0, realNow_ = 0;
    long long frame_ = 0;

    friend detail::WaitAwaiter WaitForSeconds(double);
    friend detail::WaitAwaiter WaitForSecondsRealtime(double);
    friend detail::WaitAwaiter NextFrame();
    static Scheduler* current_;
public:
    static Scheduler* Current() { return current_; }
    void MakeCurrent() { current_ = this; }
    double Now() const { return now_; }
    double RealNow() const { return realNow_; }
    long long Frame() const { return frame_; }
    void SetTimes(double now, double realNow, long long frame) { now_ = now; realNow_ = realNow; frame_ = frame; }
};

}  // namespace tw
