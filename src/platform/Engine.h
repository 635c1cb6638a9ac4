#pragma once
#include <algorithm>
#include <cassert>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Tween.h"

namespace tw {

class Camera;

// Game time and frame time. Game time is scaled by `timeScale`; the unscaled
// clock runs at the frames' own pace (virtual in headless runs).
struct Clock {
    double time = 0;            // game time, seconds
    double unscaledTime = 0;    // real (or virtual real) time since start
    float deltaTime = 0;        // this frame's game-time step
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;  // smoothed frame time
    float timeScale = 1;
    long long frameCount = 0;
    // Game time in whole 1/60 s ticks while every step has been a whole number of
    // ticks; then `time` is exactly ticks / 60, however the steps were grouped.
    long long ticks = 0;
    bool tickExact = true;
};

// What a pointer hit.
struct PointerHit {
    GameObject* object = nullptr;   // the topmost object under the point
    Component* handler = nullptr;   // the component that takes the press (object or an ancestor)
};

// The engine: one thread, one timeline. Frame() runs, in order: clock, input,
// Start/Update, waiting routines, delayed calls, tweens, LateUpdate, drawing and
// end-of-frame waits, then a requested scene load.
class Engine {
public:
    explicit Engine(bool headless);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Inline: behaviours ask for the engine many times a frame.
    static Engine& Get() {
        assert(instance_ && "no engine");
        return *instance_;
    }
    static bool Exists() { return instance_ != nullptr; }

    bool headless() const { return headless_; }

    Clock clock;
    Scheduler scheduler;
    TweenManager tweens;
    Input input;
    Device device;
    Random random;

    void SetRenderer(std::unique_ptr<Renderer> r) {
        renderer_ = std::move(r);
        shownValid_ = false;
    }
    // Hands the renderer over to the caller, leaving a headless one in its place.
    std::unique_ptr<Renderer> TakeRenderer() {
        auto r = std::move(renderer_);
        renderer_ = std::make_unique<HeadlessRenderer>();
        shownValid_ = false;
        return r;
    }
    Renderer* renderer() const { return renderer_.get(); }

    // Scenes. LoadScene takes effect at the end of the current frame; the last
    // request of a frame wins. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    void LoadSceneNow(const std::string& name);
    Scene* activeScene() const { return scene_.get(); }
    std::string activeSceneName() const;
    Scene* persistentScene() const { return persistent_.get(); }
    // Keeps a top-level object alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    // Finds an object by name or path in the active scene, then among long-lived objects.
    GameObject* Find(const std::string& path) const;
    Camera* mainCamera() const;

    // A run that shows nothing (the headless simulation) turns the picture off: frames
    // leave out the per-frame hooks of components that only serve the look, tweens set
    // no values (those with a completion still run it at their end), and behaviours may
    // leave out what only arranges the picture. Game outcomes are the same either way.
    void SetLooksShown(bool on);
    bool looksShown() const { return !Component::looksHidden_; }

    // One frame of `dt` seconds (before time scale).
    void Frame(double dt);
    // Frames of 1/60 s until something is due (a call, a tween's end, a routine's
    // wait), run as one frame at that frame boundary, at most `maxTicks` ahead.
    // Same results as stepping every frame, for scenes whose per-frame hooks only
    // redraw. Returns the ticks advanced.
    long long FrameToNextEvent(long long maxTicks);
    // Draws the current state to `target` (the window renderer or an offscreen one).
    void Draw(Renderer& target);
    // The current state as a list of drawing calls.
    void BuildDrawList(DrawList& out) const;

    // Frames draw only when the picture differs from the one last shown.
    long long framesDrawn() const { return framesDrawn_; }
    bool lastFrameChanged() const { return lastFrameChanged_; }
    // The next frame draws whole (the window was covered or its contents lost).
    void RequestRedraw();
    bool redrawRequested() const { return !shownValid_; }

    // How long the game can sleep before it needs another frame, when no input comes:
    // zero when the next frame may show something new (the last frames changed the
    // picture, a tween runs, a routine waits on a frame or a condition, a scene load or
    // input is pending, a keep-awake check holds); else the time to the earliest delayed
    // call or timed routine wait (infinity when nothing is due).
    struct Wake {
        double gameSeconds = 0;  // on the game clock (divide by the time scale)
        double realSeconds = 0;  // on the unscaled clock
        bool now() const { return gameSeconds <= 0 || realSeconds <= 0; }
    };
    Wake NextWake() const;
    // A per-frame hook that changes the picture on a beat of its own (a slow glow)
    // asks for the frame that shows its next step, at `gameTime`; until then the
    // loop may sleep. Asked anew every frame. Only the sleeping loop reads it: it is
    // not an event, so frame runners that jump between events pass it by. While any
    // hook asks, frames without events run only when asked: a hook that moves the
    // picture every frame (a tumbling dice) asks for the next frame, at clock.time.
    void RequestFrameAt(double gameTime) { frameWantedAt_ = std::min(frameWantedAt_, gameTime); }
    // Outside work that needs frames while it runs (requests in flight).
    std::vector<std::function<bool()>> keepAwake;

    // Screen mapping and hit testing.
    bool ScreenCenterOf(const GameObject* object, Vec2& out) const;
    PointerHit HitTest(Vec2 screen) const;
    std::string lastClickTarget;  // name of the object that took the last click ("" none)
    bool lastClickHit = false;

    bool quitRequested = false;
    void Quit() { quitRequested = true; }

    // Optional hook called once per frame before the routines (e.g. HTTP polling).
    std::vector<std::function<void()>> framePollers;

private:
    friend class GameObject;
    void DeliverInput();
    void PerformLoad(const std::string& name);
    // Every component frames visit, shown or hidden, in hierarchy order, one list per hook.
    void CollectComponents(GameObject* root);
    void RefreshFrameLists() {
        if (collectedVersion_ != GameObject::hierarchyVersion || frameListsVersion_ != collectedVersion_ ||
            frameActivityVersion_ != GameObject::activityVersion)
            RebuildFrameLists();
    }
    void RebuildFrameLists();
    void Recount(GameObject* root);
    void FlushAwake(GameObject* root);
    void DestroyScene(std::unique_ptr<Scene>& s);
    void PurgeDestroyed(GameObject* root);

    struct Visual;
    void CollectVisuals(std::vector<Visual>& out) const;
    void Record(Renderer& r) const;

    DrawList shown_, pending_;
    bool shownValid_ = false;
    bool lastFrameChanged_ = false;
    int quietFrames_ = 0;
    // This frame ran an event (input, a call, a routine, a tween, a load, outside work).
    bool eventful_ = true;
    bool EventsDue() const;
    double frameWantedAt_ = std::numeric_limits<double>::infinity();
    long long framesDrawn_ = 0;

    // Collected again only after a change of the hierarchy that touches a visited
    // component; the frame's lists (the active ones of those) after any change of activity.
    std::vector<Component*> allStart_, allUpdate_, allLate_;
    std::vector<Component*> startList_, updateList_, lateList_;
    unsigned long long collectedVersion_ = ~0ull;
    unsigned long long frameListsVersion_ = ~0ull, frameActivityVersion_ = ~0ull;
    bool headless_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingLoad_;
    bool havePendingLoad_ = false;
    bool destroyedThisFrame_ = false;
    Component* pressed_ = nullptr;
    std::weak_ptr<int> pressedLife_;
    static Engine* instance_;
};

}  // namespace tw
