/*
 * Holds two kinds of pending work: named calls in a heap ordered by due time, and suspended
 * coroutines in a list. RunDue pops and runs the calls that are due; the resume passes walk the
 * list and run routines whose wait is over, and a routine that suspends again leaves its next wait
 * in its promise for a later pass. Entries carry a weak life token, and work whose token has
 * expired is dropped instead of run. Cancelling and stopping set flags, and the entries are taken
 * out at a point where no loop depends on their position.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <limits>

namespace tw {

Scheduler* Scheduler::current_ = nullptr;

detail::WaitAwaiter WaitForSeconds(double seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameTime;
    // The end is absolute and counts from the last SetTimes, which Resume calls before the routine
    // runs: asked for at 3.0, a wait of 0.5 ends at 3.5. With no current scheduler it counts from
    // 0.
    w.until = (Scheduler::Current() ? Scheduler::Current()->Now() : 0) + seconds;
    return {std::move(w)};
}
detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.until = (Scheduler::Current() ? Scheduler::Current()->RealNow() : 0) + seconds;
    return {std::move(w)};
}
detail::WaitAwaiter NextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    w.frame = Scheduler::Current() ? Scheduler::Current()->Frame() : 0;
    return {std::move(w)};
}
detail::WaitAwaiter EndOfFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::EndOfFrame;
    w.frame = Scheduler::Current() ? Scheduler::Current()->Frame() : 0;
    return {std::move(w)};
}
detail::WaitAwaiter WaitFor(CompletionPtr completion) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Completion;
    w.completion = std::move(completion);
    return {std::move(w)};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Predicate;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

void Scheduler::Invoke(Component* owner, const std::shared_ptr<int>& life, std::string_view name, double due,
                       std::function<void()>&& fn) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(calls_.size());
        calls_.emplace_back();
    }
    Call& c = calls_[slot];
    c.owner = owner;
    c.life = life;
    c.name.assign(name.data(), name.size());
    c.fn = std::move(fn);
    c.cancelled = false;
    heap_.push_back(Due{due, seq_++, slot});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

// Only flags the call: its heap entry stays until the due time, when RunDue drops it and frees the
// slot. Due times don't change, so the heap order holds.
void Scheduler::Cancel(const Component* owner, std::string_view name) {
    for (const Due& d : heap_) {
        Call& c = calls_[d.slot];
        if (c.owner == owner && c.name == name) c.cancelled = true;
    }
}

void Scheduler::CancelAll(const Component* owner) {
    for (const Due& d : heap_) {
        Call& c = calls_[d.slot];
        if (c.owner == owner) c.cancelled = true;
    }
}

// A call that is running has already left the heap, so from inside it this is false unless another
// of that name is pending.
bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
    for (const Due& d : heap_) {
        const Call& c = calls_[d.slot];
        if (!c.cancelled && c.owner == owner && c.name == name && !c.life.expired()) return true;
    }
    return false;
}

void Scheduler::RunDue(double now) {
    while (!heap_.empty() && heap_.front().due <= now + kEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        const uint32_t slot = heap_.back().slot;
        heap_.pop_back();
        // The slot is free again before the call runs: the call may request others.
        Call& c = calls_[slot];
        // Moved out first because `fn` may call Invoke, which can grow `calls_` and leave `c`
        // dangling, or take this very slot and overwrite its function.
        std::function<void()> fn = std::move(c.fn);
        c.fn = nullptr;
        const bool skip = c.cancelled || c.life.expired();
        c.life.reset();
        c.owner = nullptr;
        freeSlots_.push_back(slot);
        if (!skip) fn();
    }
}

double Scheduler::EarliestDue() const {
    double best = std::numeric_limits<double>::infinity();
    for (const Due& d : heap_) {
        const Call& c = calls_[d.slot];
        if (!c.cancelled && !c.life.expired()) best = std::min(best, d.due);
    }
    return best;
}

double Scheduler::EarliestWake(double now) const {
    double best = std::numeric_limits<double>::infinity();
    for (auto& r : routines_) {
        if (r.dead || r.life.expired()) continue;
        const auto& w = r.handle.promise().wait;
        if (w.kind == RoutineWait::Kind::GameTime) best = std::min(best, w.until);
        else best = std::min(best, now);
    }
    return best;
}

// Only lowers `game` and `real` and only sets `everyFrame`, so the caller must initialise all
// three: with `game` at infinity, waits ending at 4 and 6 make it 4.
void Scheduler::RoutineWakes(double& game, double& real, bool& everyFrame) const {
    for (auto& r : routines_) {
        if (r.dead || r.life.expired()) continue;
        const auto& w = r.handle.promise().wait;
        switch (w.kind) {
            case RoutineWait::Kind::GameTime: game = std::min(game, w.until); break;
            case RoutineWait::Kind::RealTime: real = std::min(real, w.until); break;
            default: everyFrame = true; break;
        }
    }
}

void Scheduler::StartRoutine(Component* owner, std::weak_ptr<int> life, Routine routine, double now, double realNow, long long frame) {
    auto h = routine.Release();
    if (!h) return;
    routines_.push_back(RoutineEntry{owner, std::move(life), h});
    // Runs at once up to its first wait, like a call.
    Resume(routines_.back(), now, realNow, frame);
}

void Scheduler::Resume(RoutineEntry& e, double now, double realNow, long long frame) {
    SetTimes(now, realNow, frame);
    auto h = e.handle;
    h.promise().wait = {};
    // A routine that starts another nests this call, so the outer handle is put back afterwards.
    auto outer = running_;
    running_ = h;
    h.resume();
    running_ = outer;
    // `e` may have moved if the routine started another routine; find it again by handle.
    for (auto& r : routines_)
        if (r.handle == h) {
            // A finished coroutine stays suspended at its end, so its handle can still be asked,
            // and Compact destroys the frame later.
            if (h.done()) r.dead = true;
            break;
        }
}

bool Scheduler::Ready(const RoutineWait& w, double now, double realNow, long long frame) const {
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        case RoutineWait::Kind::GameTime: return now + kEpsilon >= w.until;
        case RoutineWait::Kind::RealTime: return realNow + kEpsilon >= w.until;
        // Asked for in frame 10, this wait is over in frame 11 at the earliest.
        case RoutineWait::Kind::NextFrame: return frame > w.frame;
        case RoutineWait::Kind::EndOfFrame: return false;
        case RoutineWait::Kind::Completion: return !w.completion || w.completion->done;
        case RoutineWait::Kind::Predicate: return !w.predicate || w.predicate();
    }
    return true;
}

void Scheduler::ResumeWaiting(double now, double realNow, long long frame) {
    // Keeps StopRoutines from compacting, which would shift the entries under `i`.
    iterating_ = true;
    // Routines started during the pass land past `n`; they have already run to their first wait
    // and are looked at in the next pass. Such a start can reallocate the list, so entries are
    // reached by index.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].dead) continue;
        if (routines_[i].life.expired()) { routines_[i].dead = true; continue; }
        if (Ready(routines_[i].handle.promise().wait, now, realNow, frame)) Resume(routines_[i], now, realNow, frame);
    }
    iterating_ = false;
    Compact();
}

bool Scheduler::ResumeAtEndOfFrame(long long frame) {
    bool resumed = false;
    iterating_ = true;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        auto& r = routines_[i];
        if (r.dead) continue;
        if (r.life.expired()) { r.dead = true; continue; }
        const auto& w = r.handle.promise().wait;
        // A routine that waits for the end of the frame again is not resumed twice in this pass,
        // as the loop has moved on.
        if (w.kind == RoutineWait::Kind::EndOfFrame && w.frame <= frame) {
            Resume(routines_[i], now_, realNow_, frame);
            resumed = true;
        }
    }
    iterating_ = false;
    Compact();
    return resumed;
}

void Scheduler::StopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.dead = true;
    if (!iterating_) Compact();
}

void Scheduler::Compact() {
    auto it = std::remove_if(routines_.begin(), routines_.end(), [this](RoutineEntry& r) {
        if (!r.dead) return false;
        // A routine can stop itself (by hiding its object); its frame is destroyed
        // only once it is no longer running.
        if (r.handle == running_) return false;
        r.handle.destroy();
        return true;
    });
    // Entries hold plain handles, so erasing the leftover tail destroys no frame a second time.
    routines_.erase(it, routines_.end());
}

// Heap entries index `calls_`, so both are emptied together. No routine may be running here:
// destroying a coroutine that is not suspended is undefined behaviour.
void Scheduler::Clear() {
    heap_.clear();
    calls_.clear();
    freeSlots_.clear();
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
}

}  // namespace tw
