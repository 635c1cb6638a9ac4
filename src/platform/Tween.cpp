/*
 * Moves objects and floats along the game timeline. The public calls append entries to one list;
 * Advance gives each live entry its value for the new time, takes out those that ended or were
 * killed, and runs the completions last, when the list is settled. A handle refers to its entry by
 * id and looks it up on each use, so once the entry has left the list the handle changes nothing.
 * While looks are hidden, an object's tween is not listed at all, and only a completion puts a
 * timer in its place.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <limits>

#include "platform/GameObject.h"
#include "platform/Scheduler.h"

namespace tw {

std::weak_ptr<int> ObjectLife(const GameObject* o);  // defined in GameObject.cpp

TweenManager::Handle& TweenManager::Handle::OnComplete(std::function<void()> fn) {
    if (!manager) return *this;
    if (unkept) {
        // From now on the handle is the timer's (a second completion replaces this one).
        unkept = false;
        // The timer counts from the tween's own start, not from this call: start 2 and duration
        // 0.5 end at 2.5 however late the completion is given. Taking over the new id lets further
        // calls on this handle find the timer.
        id = manager->AddTimer(target, start, duration, std::move(fn));
    } else if (auto* t = manager->FindTween(id)) {
        t->onComplete = std::move(fn);
    }
    return *this;
}

TweenManager::Handle& TweenManager::Handle::SetEase(Ease e) {
    if (manager)
        if (auto* t = manager->FindTween(id)) t->ease = e;
    return *this;
}

// Searches from the newest entry, so a handle used right after its creation is found at once. The
// pointer holds only until the list next changes.
TweenManager::Tween* TweenManager::FindTween(uint64_t id) {
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

// A timer is a Value tween without a setter: Apply does nothing for it, yet it ends, is killed and
// dies with its target like the others.
uint64_t TweenManager::AddTimer(GameObject* target, double start, double duration, std::function<void()> fn) {
    // Braced, not emplaced: clang has no parenthesised aggregate construction yet.
    tweens_.push_back(Tween{nextId_++, target, target ? ObjectLife(target) : std::weak_ptr<int>{}, target != nullptr,
                            Property::Value, Vec3{}, Vec3{}, start, duration, kDefaultEase, std::move(fn), {}});
    return tweens_.back().id;
}

TweenManager::Handle TweenManager::Add(GameObject* target, Property p, Vec3 from, Vec3 to, double duration, Ease ease) {
    // Value tweens pass by this branch because their setters must still run. The id used up here
    // matches no list entry, so SetEase on such a handle has no effect.
    if (looksHidden_ && target && p != Property::Value) {
        Handle h{this, nextId_++};
        h.target = target;
        h.start = now_;
        h.duration = duration < 0 ? 0 : duration;
        h.unkept = true;
        return h;
    }
    Tween t{nextId_++, target, target ? ObjectLife(target) : std::weak_ptr<int>{}, target != nullptr, p, from, to,
            now_, duration < 0 ? 0 : duration, ease, {}, {}};
    tweens_.push_back(std::move(t));
    return Handle{this, tweens_.back().id};
}

TweenManager::Handle TweenManager::Move(GameObject* target, Vec3 worldTarget, double duration, Ease ease) {
    if (looksHidden_) return Add(target, Property::Position, {}, worldTarget, duration, ease);  // no start needed
    return Add(target, Property::Position, target->position(), worldTarget, duration, ease);
}
TweenManager::Handle TweenManager::MoveLocal(GameObject* target, Vec3 localTarget, double duration, Ease ease) {
    return Add(target, Property::LocalPosition, target->localPosition, localTarget, duration, ease);
}
TweenManager::Handle TweenManager::Scale(GameObject* target, Vec3 scaleTarget, double duration, Ease ease) {
    return Add(target, Property::Scale, target->localScale, scaleTarget, duration, ease);
}
TweenManager::Handle TweenManager::Value(GameObject* owner, float from, float to, double duration,
                                         std::function<void(float)> setter, Ease ease) {
    // The float travels in the x of both vectors; Apply reads only x for this property.
    auto h = Add(owner, Property::Value, Vec3{from, 0, 0}, Vec3{to, 0, 0}, duration, ease);
    if (auto* t = FindTween(h.id)) t->setter = std::move(setter);
    return h;
}

// Only marks the entries; Advance removes them, so the list keeps its shape if a setter calls this
// mid-pass. A null target marks the tweens without an owner. A completion already collected by the
// running advance still runs.
void TweenManager::Kill(const GameObject* target) {
    for (auto& t : tweens_)
        if (t.target == target) t.killed = killedSome_ = true;
}

bool TweenManager::IsTweening(const GameObject* target) const {
    for (auto& t : tweens_)
        if (t.target == target && !t.done && !t.killed) return true;
    return false;
}

double TweenManager::EarliestEnd() const {
    double best = std::numeric_limits<double>::infinity();
    for (auto& t : tweens_)
        if (!t.done && !t.killed) best = std::min(best, t.start + t.duration);
    return best;
}

void TweenManager::Apply(Tween& t, float eased) {
    if (t.prop == Property::Value) {
        if (t.setter) t.setter(Lerp(t.from.x, t.to.x, eased));
        return;
    }
    // The target is used unchecked from here on, which is why Advance tests the life token before
    // it calls Apply.
    const Vec3 v = Lerp(t.from, t.to, eased);
    switch (t.prop) {
        case Property::Position: t.target->SetPosition(v); break;
        case Property::LocalPosition: t.target->localPosition = v; break;
        case Property::Scale: t.target->localScale = v; break;
        case Property::Value: break;
    }
}

void TweenManager::Advance(double now) {
    // Set before anything runs, so tweens made by the completions below start at this time.
    now_ = now;
    if (tweens_.empty()) return;
    // The list of this advance's completions keeps its room from one advance to the next.
    std::vector<std::function<void()>> completions;
    completions.swap(spareCompletions_);
    const size_t n = tweens_.size();
    size_t over = 0;  // done or killed: leave the list after this pass
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.killed || t.done) { ++over; continue; }
        // The hasLife test is needed because a tween without an owner has an empty token, which
        // also reads as expired.
        if (t.hasLife && t.life.expired()) { t.killed = true; ++over; continue; }
        const double elapsed = now - t.start;
        float p = t.duration <= 0 ? 1.f : float(elapsed / t.duration);
        // The tolerance lets a tween end on this advance when rounding leaves the clock a hair
        // short of its end. A duration of 0 ends at the first advance, without the division.
        const bool finished = t.duration <= 0 || elapsed + Scheduler::kEpsilon >= t.duration;
        if (finished) p = 1.f;
        // Negative when the clock stands before the tween's start; the value then stays at its
        // beginning.
        if (p < 0) p = 0;
        // The end value is exact, whatever the curve does at 1.
        Apply(t, finished ? 1.f : EaseValue(t.ease, p));
        if (finished) {
            t.done = true;
            ++over;
            if (t.onComplete) completions.push_back(std::move(t.onComplete));
        }
    }
    // The flag catches an entry that a setter killed after the loop had passed it, which the count
    // misses.
    if (over > 0 || killedSome_)
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.done || t.killed; }),
                      tweens_.end());
    // Reset before the completions run, so that a Kill made by one of them is kept for the next
    // advance.
    killedSome_ = false;
    for (auto& fn : completions) fn();
    completions.clear();
    spareCompletions_.swap(completions);
}

}  // namespace tw
