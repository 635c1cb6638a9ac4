#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Easing.h"
#include "platform/Math.h"

namespace tw {

class GameObject;

// Tweens of an object's position, local position or scale (or any float through a
// setter), on the game timeline. Tweens advance in the order they were created, so
// of two tweens on one property the later one has the last word each frame.
class TweenManager {
public:
    enum class Property { Position, LocalPosition, Scale, Value };

    struct Handle {
        TweenManager* manager = nullptr;
        uint64_t id = 0;
        // Runs once when the tween reaches its end (not when it is killed).
        Handle& OnComplete(std::function<void()> fn);
        Handle& SetEase(Ease e);

        // A tween made while nothing is shown is kept nowhere; its handle holds what a
        // completion needs to run at the tween's end.
        GameObject* target = nullptr;
        double start = 0, duration = 0;
        bool unkept = false;
    };

    Handle Move(GameObject* target, Vec3 worldTarget, double duration, Ease ease = kDefaultEase);
    Handle MoveLocal(GameObject* target, Vec3 localTarget, double duration, Ease ease = kDefaultEase);
    Handle Scale(GameObject* target, Vec3 scaleTarget, double duration, Ease ease = kDefaultEase);
    // A float from `from` to `to`; `owner` ties its life to an object (nullptr: none).
    Handle Value(GameObject* owner, float from, float to, double duration, std::function<void(float)> setter,
                 Ease ease = kDefaultEase);

    void Kill(const GameObject* target);
    void Advance(double now);
    void Clear() { tweens_.clear(); }
    size_t Count() const { return tweens_.size(); }
    bool IsTweening(const GameObject* target) const;
    double NextEnd() const { return tweens_.empty() ? std::numeric_limits<double>::infinity() : EarliestEnd(); }

    void SetNow(double now) { now_ = now; }
    // While nothing is shown (Engine::SetLooksShown) tweens set no values: one with no
    // completion is nothing at all, one with a completion is a timer of its length
    // that runs the completion at the same moment as before. Setters still run.
    void SetLooksHidden(bool on) { looksHidden_ = on; }

private:
    struct Tween {
        uint64_t id;
        GameObject* target;
        std::weak_ptr<int> life;
        bool hasLife;
        Property prop;
        Vec3 from, to;
        double start, duration;
        Ease ease;
        std::function<void()> onComplete;
        std::function<void(float)> setter;
        bool done = false;
        bool killed = false;
    };
    // The timer a completion given to an unkept tween becomes.
    uint64_t AddTimer(GameObject* target, double start, double duration, std::function<void()> fn);
    Handle Add(GameObject* target, Property p, Vec3 from, Vec3 to, double duration, Ease ease);
    Tween* FindTween(uint64_t id);
    double EarliestEnd() const;
    void Apply(Tween& t, float eased);

    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
    double now_ = 0;
    bool looksHidden_ = false;
    bool killedSome_ = false;  // a Kill since the last advance (its tweens leave the list then)
    std::vector<std::function<void()>> spareCompletions_;
};

}  // namespace tw
