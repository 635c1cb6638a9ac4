#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Routine.h"

namespace tw {

class GameObject;
class Engine;

// Anything attached to a scene object: widgets, sprites and the game's behaviours.
// Hooks follow the engine's frame order: Awake when the object first becomes active,
// Start before the first Update, then Update and LateUpdate every frame.
class Component {
public:
    virtual ~Component() = default;

    GameObject* gameObject() const { return owner_; }
    bool enabled = true;
    bool IsActiveAndEnabled() const;
    // False for components with no Start, Update or LateUpdate (pictures, texts,
    // buttons), so frames skip them entirely.
    bool runsEveryFrame = true;
    // Which of Start, Update and LateUpdate this component's class has of its own
    // (known from its type when it was added). Frames visit a component only for the
    // hooks it has, and leave out for good one whose only hook is Start once it ran.
    enum Hook : unsigned { kStartHook = 1, kUpdateHook = 2, kLateHook = 4, kAllHooks = 7 };
    bool HasFrameHooks() const { return runsEveryFrame && ownHooks_ != 0; }
    bool HasHook(Hook h) const { return runsEveryFrame && (ownHooks_ & h) != 0; }
    void SetOwnHooks(unsigned hooks) { ownHooks_ = hooks & kAllHooks; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer hooks; returning true from HandlesPointer makes the object take clicks.
    virtual bool HandlesPointer() const { return false; }
    virtual void OnPointerDown() {}
    // The press that went down on this component ended (over it or elsewhere).
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}

    // Delayed named calls, owned by this component (cancelled when it is destroyed).
    void Invoke(const std::string& name, double delaySeconds, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Waiting routines, stopped when the object is destroyed or hidden.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    unsigned ownHooks_ = kAllHooks;  // components built outside GameObject::Add keep every hook
    // Whether this component is among its object's (and every ancestor's) count of
    // components that frames still visit.
    bool counted_ = false;
    // Frames still need to visit it: for Update or LateUpdate, or for a Start to come.
    bool Visited() const { return HasFrameHooks() && ((ownHooks_ & (kUpdateHook | kLateHook)) != 0 || !started_); }
};

}  // namespace tw
