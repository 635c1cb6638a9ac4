#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
    // What the drawing makes of it, set by the drawn kinds themselves, so frames
    // find pictures and texts without asking each component its type.
    enum class Drawn : unsigned char { No, Sprite, Image, Text };
    Drawn drawn = Drawn::No;
    // Which of Start, Update and LateUpdate this component's class has of its own
    // (known from its type when it was added). Frames visit a component only for the
    // hooks it has, and leave out for good one whose only hook is Start once it ran.
    enum Hook : unsigned { kStartHook = 1, kUpdateHook = 2, kLateHook = 4, kAllHooks = 7 };
    bool HasFrameHooks() const { return runsEveryFrame && ownHooks_ != 0; }
    bool HasHook(Hook h) const { return runsEveryFrame && (ownHooks_ & h) != 0; }
    void SetOwnHooks(unsigned hooks) { ownHooks_ = hooks & kAllHooks; }
    // True for components whose Update and LateUpdate only keep the picture in step
    // (a glow, a tumble, a tint, a draw order). A run that shows nothing
    // (Engine::SetLooksShown(false)) never visits them for those hooks; Start still runs.
    bool looksOnly = false;
    // Whether frames visit this component for `h` now: its own hook, unless it only
    // serves the picture and nothing is shown.
    bool Wants(Hook h) const { return HasHook(h) && (h == kStartHook || !looksOnly || !looksHidden_); }
    // False in a run that shows nothing: hooks may then leave out what only arranges
    // the picture (where tokens stand in the hierarchy, markers, labels, animations).
    static bool LooksShown() { return !looksHidden_; }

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
    void Invoke(std::string_view name, double delaySeconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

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
    // Watched by delayed calls, routines and presses; made when one first asks (most
    // components, pictures and texts, never are), dropped when the component is destroyed.
    mutable std::shared_ptr<int> life_;
    bool gone_ = false;  // destroyed (its life, if it had one, is over)
    const std::shared_ptr<int>& Life() const {
        if (!life_ && !gone_) life_ = std::make_shared<int>(0);
        return life_;
    }
    unsigned ownHooks_ = kAllHooks;  // components built outside GameObject::Add keep every hook
    // Whether this component is among its object's (and every ancestor's) count of
    // components that frames still visit.
    bool counted_ = false;
    // Frames still need to visit it: for Update or LateUpdate, or for a Start to come.
    bool Visited() const { return Wants(kUpdateHook) || Wants(kLateHook) || (!started_ && Wants(kStartHook)); }
    // Set while the engine shows nothing (see looksOnly).
    static bool looksHidden_;
};

}  // namespace tw
