#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiInput.h"
#include "platform/UiScroll.h"
#include "platform/UiText.h"

namespace tw {

Engine* Engine::instance_ = nullptr;

Engine::Engine(bool headless) : headless_(headless), renderer_(std::make_unique<HeadlessRenderer>()) {
    instance_ = this;
    Component::looksHidden_ = false;
    scheduler.MakeCurrent();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    scene_ = std::make_unique<Scene>("");
}

Engine::~Engine() {
    DestroyScene(scene_);
    DestroyScene(persistent_);
    scheduler.Clear();
    tweens.Clear();
    if (instance_ == this) {
        instance_ = nullptr;
        Component::looksHidden_ = false;
    }
}


std::string Engine::activeSceneName() const { return scene_ ? scene_->name() : std::string(); }

void Engine::LoadScene(const std::string& name) {
    if (!SceneRegistry::Find(name)) {
        Log::Write("scene \"" + name + "\" is not known; nothing loaded");
        return;
    }
    pendingLoad_ = name;
    havePendingLoad_ = true;
}

void Engine::LoadSceneNow(const std::string& name) {
    if (!SceneRegistry::Find(name)) {
        Log::Write("scene \"" + name + "\" is not known; nothing loaded");
        return;
    }
    PerformLoad(name);
}

void Engine::DestroyScene(std::unique_ptr<Scene>& s) {
    if (!s) return;
    s->root()->MarkDestroyed();
    if (pressed_ && pressedLife_.expired()) pressed_ = nullptr;
    s.reset();
}

void Engine::PerformLoad(const std::string& name) {
    havePendingLoad_ = false;
    const SceneDesign* design = SceneRegistry::Find(name);
    if (!design) return;
    UiInput::ClearFocus();
    DestroyScene(scene_);
    pressed_ = nullptr;
    scene_ = std::make_unique<Scene>(name);
    scene_->building_ = true;
    (*design)(*scene_);
    scene_->building_ = false;
    FlushAwake(scene_->root());
}

void Engine::FlushAwake(GameObject* root) {
    if (!root->activeSelf() || root->destroyed()) return;
    for (size_t i = 0; i < root->components_.size(); ++i) {
        Component* c = root->components_[i].get();
        if (!c->awoken_) { c->awoken_ = true; c->Awake(); }
        if (c->enabled && !c->enabledNotified_ && root->activeInHierarchy()) { c->enabledNotified_ = true; c->OnEnable(); }
    }
    // A child may move away while it wakes (to the long-lived objects): walk a snapshot.
    std::vector<GameObject*> kids;
    kids.reserve(root->children_.size());
    for (auto& c : root->children_) kids.push_back(c.get());
    for (GameObject* c : kids) FlushAwake(c);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->persistent_ || !object->parent_) return;
    // Only top-level objects move; a child takes its whole tree along, as its root would.
    GameObject* top = object;
    while (top->parent_ && top->parent_->parent_) top = top->parent_;
    top->SetParent(persistent_->root(), true);
    top->persistent_ = true;
}

GameObject* Engine::Find(const std::string& path) const {
    if (scene_)
        if (auto* o = scene_->Find(path)) return o;
    return persistent_->Find(path);
}

Camera* Engine::mainCamera() const { return scene_ ? scene_->mainCamera : nullptr; }

void Engine::CollectComponents(GameObject* root) {
    // Subtrees with nothing to visit are not walked at all; hidden ones are, so that
    // showing them again needs no walk.
    if (root->destroyed() || root->visited_ == 0) return;
    int remaining = root->visited_;  // its own, then its children's
    for (auto& c : root->components_) {
        if (!c->counted_) continue;
        --remaining;
        if (!c->started_) allStart_.push_back(c.get());
        if (c->Wants(Component::kUpdateHook)) allUpdate_.push_back(c.get());
        if (c->Wants(Component::kLateHook)) allLate_.push_back(c.get());
    }
    // The children after the last one that holds any are not looked at.
    for (size_t i = 0; i < root->children_.size() && remaining > 0; ++i) {
        GameObject* ch = root->children_[i].get();
        if (ch->visited_ == 0) continue;
        remaining -= ch->visited_;
        CollectComponents(ch);
    }
}

void Engine::RebuildFrameLists() {
    if (collectedVersion_ != GameObject::hierarchyVersion) {
        allStart_.clear();
        allUpdate_.clear();
        allLate_.clear();
        CollectComponents(persistent_->root());
        CollectComponents(scene_->root());
        collectedVersion_ = GameObject::hierarchyVersion;
    }
    if (frameListsVersion_ == collectedVersion_ && frameActivityVersion_ == GameObject::activityVersion) return;
    auto active = [](const std::vector<Component*>& all, std::vector<Component*>& out) {
        out.clear();
        for (Component* c : all)
            if (c->owner_->live_) out.push_back(c);
    };
    active(allStart_, startList_);
    active(allUpdate_, updateList_);
    active(allLate_, lateList_);
    frameListsVersion_ = collectedVersion_;
    frameActivityVersion_ = GameObject::activityVersion;
}

void Engine::SetLooksShown(bool on) {
    if (Component::looksHidden_ == !on) return;
    Component::looksHidden_ = !on;
    tweens.SetLooksHidden(!on);
    // Which components frames visit changed with it: count them again.
    Recount(persistent_->root());
    Recount(scene_->root());
    ++GameObject::hierarchyVersion;
}

void Engine::Recount(GameObject* root) {
    if (root->destroyed()) return;
    for (auto& c : root->components_) {
        const bool visit = c->Visited();
        if (visit == c->counted_) continue;
        c->counted_ = visit;
        root->AddVisited(visit ? 1 : -1);
    }
    for (auto& ch : root->children_) Recount(ch.get());
}

void Engine::PurgeDestroyed(GameObject* root) {
    auto& ch = root->children_;
    ch.erase(std::remove_if(ch.begin(), ch.end(), [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); }),
             ch.end());
    for (auto& c : ch) PurgeDestroyed(c.get());
}

void Engine::Frame(double dt) {
    frameWantedAt_ = std::numeric_limits<double>::infinity();
    // 1. clock
    const float scaled = float(dt) * clock.timeScale;
    clock.unscaledDeltaTime = float(dt);
    clock.deltaTime = scaled;
    const double ticks = dt * 60.0 * double(clock.timeScale);
    // The nearest whole tick (steps are never negative); only a step within a hair of
    // a whole number of ticks keeps the count exact, and there this is the rounding.
    const double whole = double((long long)(ticks + 0.5));
    // A frame at time scale 0 (an ad covering the app) adds no ticks and keeps the count exact.
    if (clock.tickExact && (whole >= 1 || clock.timeScale == 0) && std::fabs(ticks - whole) < 1e-6) {
        clock.ticks += (long long)whole;
        clock.time = double(clock.ticks) / 60.0;
    } else {
        clock.tickExact = false;
        clock.time += dt * double(clock.timeScale);
    }
    clock.unscaledTime += dt;
    clock.smoothDeltaTime = clock.frameCount == 0 ? scaled : clock.smoothDeltaTime + (scaled - clock.smoothDeltaTime) * 0.2f;
    ++clock.frameCount;
    scheduler.MakeCurrent();
    scheduler.SetTimes(clock.time, clock.unscaledTime, clock.frameCount);
    tweens.SetNow(clock.time);
    eventful_ = EventsDue();

    for (auto& poll : framePollers) poll();

    // 2. input (nothing to hand out on most frames)
    if (input.HasQueued() || UiInput::Focused()) DeliverInput();
    else input.BeginFrame();

    // 3. Start, then Update
    // The active components in hierarchy order as they stand now; components added
    // or shown during the frame join from the next one.
    RefreshFrameLists();
    auto live = [](const Component* c) { return !c->gone_ && c->enabled && c->owner_->live_; };
    if (!startList_.empty()) {
        for (Component* c : startList_)
            if (!c->started_ && live(c)) {
                c->started_ = true;
                c->Start();
                // Nothing more to do for it on later frames.
                if (!c->gone_ && !c->Wants(Component::kUpdateHook) && !c->Wants(Component::kLateHook))
                    c->owner_->Unvisit(c);
            }
        // Started ones leave the lists (a destroyed one is gone from them before it is freed).
        auto gone = [](const Component* c) { return c->started_ || c->gone_; };
        if (std::erase_if(startList_, gone) > 0) std::erase_if(allStart_, gone);
    }
    for (Component* c : updateList_)
        if (c->started_ && live(c)) c->Update();

    // 4. waiting routines
    scheduler.ResumeRoutines(clock.time, clock.unscaledTime, clock.frameCount);
    // 5. delayed calls
    scheduler.RunDue(clock.time);
    // 6. tweens and their completions
    tweens.Advance(clock.time);
    // 7. late hooks
    for (Component* c : lateList_)
        if (c->started_ && live(c)) c->LateUpdate();

    // 8. draw (only a picture that differs from the one shown), end-of-frame waits
    lastFrameChanged_ = false;
    if (renderer_ && renderer_->draws()) {
        BuildDrawList(pending_);
        if (!shownValid_ || !(pending_ == shown_)) {
            renderer_->DrawFrame(pending_);
            std::swap(shown_, pending_);
            shownValid_ = true;
            lastFrameChanged_ = true;
            ++framesDrawn_;
        }
    }
    quietFrames_ = lastFrameChanged_ ? 0 : std::min(quietFrames_ + 1, 1000);
    // Whatever runs after the drawing shows in the next frame's picture.
    if (scheduler.ResumeEndOfFrame(clock.frameCount)) {
        quietFrames_ = 0;
        eventful_ = true;
    }

    if (destroyedThisFrame_) {
        destroyedThisFrame_ = false;
        PurgeDestroyed(scene_->root());
        PurgeDestroyed(persistent_->root());
    }
    if (havePendingLoad_) {
        PerformLoad(pendingLoad_);
        quietFrames_ = 0;
        eventful_ = true;
    }
}

long long Engine::FrameToNextEvent(long long maxTicks) {
    double due = std::min(scheduler.NextDue(), tweens.NextEnd());
    due = std::min(due, scheduler.NextWake(clock.time));
    long long n = 1;
    if (std::isfinite(due) && clock.tickExact) {
        // The first frame boundary at or after `due`, as 1/60 s frames would reach it.
        const long long target = (long long)std::ceil((due - Scheduler::kEpsilon) * 60.0);
        n = std::max<long long>(1, target - clock.ticks);
    } else if (!std::isfinite(due)) {
        n = maxTicks;
    }
    n = std::clamp<long long>(n, 1, std::max<long long>(1, maxTicks));
    Frame(double(n) / 60.0);
    return n;
}

// ---------------------------------------------------------------- input

void Engine::DeliverInput() {
    input.BeginFrame();
    for (const PointerEvent& e : input.TakeQueued()) {
        if (!input.multiTouchEnabled && e.pointer != 0) continue;
        if (e.pointer != 0) continue;  // secondary touches carry no game meaning
        switch (e.type) {
            case PointerEvent::Type::Move: input.MarkMove(e.screen); break;
            case PointerEvent::Type::Down: {
                input.MarkDown(e.screen);
                const PointerHit hit = HitTest(e.screen);
                pressed_ = hit.handler;
                pressedLife_ = hit.handler ? std::weak_ptr<int>(hit.handler->Life()) : std::weak_ptr<int>{};
                if (!dynamic_cast<UiInput*>(hit.handler)) UiInput::ClearFocus();
                if (hit.handler) hit.handler->OnPointerDown();
                break;
            }
            case PointerEvent::Type::Up: {
                input.MarkUp(e.screen);
                const PointerHit hit = HitTest(e.screen);
                lastClickHit = true;
                lastClickTarget.clear();
                Component* released = pressedLife_.expired() ? nullptr : pressed_;
                pressed_ = nullptr;
                if (released) released->OnPointerUp();
                if (released && hit.handler == released) {
                    lastClickTarget = released->gameObject()->name;
                    released->OnPointerClick();
                }
                break;
            }
        }
    }
    // Keys go to whichever field has the focus when each arrives; with none they are dropped.
    for (const Input::KeyPress& k : input.TakeKeys()) {
        UiInput* f = UiInput::Focused();
        if (!f) continue;
        switch (k.kind) {
            case Input::KeyPress::Kind::Text: f->AppendText(k.text); break;
            case Input::KeyPress::Kind::Backspace: f->EraseCharacter(); break;
            case Input::KeyPress::Kind::Tab: f->FocusNext(); break;
            case Input::KeyPress::Kind::Submit: f->Submit(); break;
        }
    }
}

// ---------------------------------------------------------------- drawing and hit tests

struct Engine::Visual {
    GameObject* obj;
    Component* comp;  // Sprite, UiImage or UiText
    Vec2 center, size;
    float angle;
    bool ui;
    int layer;        // world: sprite order; UI: canvas order
    size_t seq;
    bool clipped;
    ScreenRect clip;
};

namespace {

struct SpaceMap {
    Affine toScreen;  // space units -> pixels
    float unitPx;     // pixels per unit
};

// Scene canvases fit the screen above the device's bottom strip; overlay canvases
// (fullScreen) the whole screen.
SpaceMap CanvasMap(const Canvas& cv, int sw, int sh, int sceneH) {
    if (!cv.fullScreen) sh = sceneH;
    const float k = std::min(float(sw) / cv.referenceSize.x, float(sh) / cv.referenceSize.y);
    return {Affine{k, 0, 0, -k, float(sw) * 0.5f, float(sh) * 0.5f}, k};
}

// The camera draws into its area of the screen above the bottom strip.
SpaceMap CameraMap(const Camera* cam, int sw, int sh, ScreenRect& area) {
    const float size = cam ? cam->orthographicSize : 5.f;
    const float rx = cam ? cam->rectX : 0, ry = cam ? cam->rectY : 0, rw = cam ? cam->rectW : 1, rh = cam ? cam->rectH : 1;
    area = {rx * float(sw), (1 - ry - rh) * float(sh), rw * float(sw), rh * float(sh)};
    const float ppu = area.h / (2 * size);
    Vec2 camPos{0, 0};
    if (cam && cam->gameObject()) camPos = cam->gameObject()->position().xy();
    return {Affine{ppu, 0, 0, -ppu, area.x + area.w * 0.5f - camPos.x * ppu, area.y + area.h * 0.5f + camPos.y * ppu}, ppu};
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

void Engine::CollectVisuals(std::vector<Visual>& out) const {
    const int sw = device.screenWidth, sh = device.screenHeight;
    ScreenRect camArea;
    const SpaceMap world = CameraMap(mainCamera(), sw, device.SceneHeight(), camArea);
    size_t seq = 0;

    struct Walker {
        const Engine* engine;
        std::vector<Visual>& out;
        size_t& seq;
        int sw, sh, sceneH;
        SpaceMap world;
        ScreenRect camArea;
        void Walk(GameObject* o, const Affine& parentM, const SpaceMap* ui, int canvasOrder, bool clipped, ScreenRect clip) {
            if (!o->activeSelf() || o->destroyed()) return;
            SpaceMap uiMap;
            const SpaceMap* space = ui;
            Affine m = parentM * o->LocalMatrix();
            // A held button dips a little; only the drawing changes, never its scale.
            if (auto* b = o->Get<UiButton>(); b && b->Held()) m = m * Affine::TRS({0, 0}, 0, {UiButton::kHeldScale, UiButton::kHeldScale});
            if (auto* cv = o->Get<Canvas>(); cv && !ui) {
                uiMap = CanvasMap(*cv, sw, sh, sceneH);
                space = &uiMap;
                canvasOrder = cv->sortOrder;
                m = o->LocalMatrix();
            }
            const SpaceMap& map = space ? *space : world;
            const Affine s = map.toScreen * m;
            const Vec2 center = s.Apply({0, 0});
            const Vec2 size{o->size.x * s.ScaleX(), o->size.y * s.ScaleY()};
            const float angle = -m.AngleDeg();
            for (size_t i = 0; i < o->ChildCount(); ++i)
                if (o->Child(i)->drawBeforeParent) Walk(o->Child(i), m, space, canvasOrder, clipped, clip);
            for (auto& c : o->components()) {
                if (!c->enabled || c->drawn == Component::Drawn::No) continue;
                Visual v{o, c.get(), center, size, angle, space != nullptr, 0, seq++, clipped || !space, clip};
                if (!space) v.clip = clipped ? Intersect(clip, camArea) : camArea;
                if (c->drawn == Component::Drawn::Sprite) v.layer = static_cast<Sprite*>(c.get())->order;
                else if (c->drawn == Component::Drawn::Text && !space) v.layer = static_cast<UiText*>(c.get())->worldOrder;
                else v.layer = canvasOrder;
                out.push_back(v);
            }
            if (o->Get<UiScroll>()) {
                const ScreenRect r{center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
                clip = clipped ? Intersect(clip, r) : r;
                clipped = true;
            }
            for (size_t i = 0; i < o->ChildCount(); ++i)
                if (!o->Child(i)->drawBeforeParent) Walk(o->Child(i), m, space, canvasOrder, clipped, clip);
        }
    } walker{this, out, seq, sw, sh, device.SceneHeight(), world, camArea};

    for (Scene* sc : {persistent_.get(), scene_.get()}) {
        if (!sc) continue;
        for (size_t i = 0; i < sc->root()->ChildCount(); ++i)
            walker.Walk(sc->root()->Child(i), Affine{}, nullptr, 0, false, {});
    }
    // World by sprite order then hierarchy; UI above the world, by canvas order then
    // hierarchy (`seq` is the hierarchy order and unique, so a plain sort keeps it).
    std::sort(out.begin(), out.end(), [](const Visual& a, const Visual& b) {
        if (a.ui != b.ui) return !a.ui;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.seq < b.seq;
    });
}

bool Engine::ScreenCenterOf(const GameObject* object, Vec2& out) const {
    if (!object) return false;
    const int sw = device.screenWidth, sh = device.screenHeight;
    const GameObject* canvasRoot = nullptr;
    for (const GameObject* o = object; o; o = o->parent())
        if (o->Get<Canvas>()) canvasRoot = o;
    Affine m = object->LocalMatrix();
    for (const GameObject* o = object->parent(); o && o->parent() && object != canvasRoot; o = o->parent()) {
        m = o->LocalMatrix() * m;
        if (o == canvasRoot) break;
    }
    if (canvasRoot) {
        out = CanvasMap(*canvasRoot->Get<Canvas>(), sw, sh, device.SceneHeight()).toScreen.Apply(m.Apply({0, 0}));
    } else {
        ScreenRect area;
        out = CameraMap(mainCamera(), sw, device.SceneHeight(), area).toScreen.Apply(m.Apply({0, 0}));
    }
    return true;
}

PointerHit Engine::HitTest(Vec2 p) const {
    std::vector<Visual> vis;
    CollectVisuals(vis);
    for (auto it = vis.rbegin(); it != vis.rend(); ++it) {
        bool target = false;
        if (auto* im = dynamic_cast<UiImage*>(it->comp)) target = im->raycastTarget;
        else if (auto* tx = dynamic_cast<UiText*>(it->comp)) target = tx->raycastTarget;
        else if (auto* sp = dynamic_cast<Sprite*>(it->comp)) target = sp->raycastTarget;
        if (!target || it->size.x <= 0.5f || it->size.y <= 0.5f) continue;
        const ScreenRect r{it->center.x - it->size.x * 0.5f, it->center.y - it->size.y * 0.5f, it->size.x, it->size.y};
        if (!r.Contains(p)) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        PointerHit hit{it->obj, nullptr};
        for (GameObject* o = it->obj; o; o = o->parent()) {
            for (auto& c : o->components())
                if (c->enabled && c->HandlesPointer()) { hit.handler = c.get(); break; }
            if (hit.handler) break;
        }
        return hit;
    }
    return {};
}

void Engine::RequestRedraw() {
    shownValid_ = false;
    if (renderer_) renderer_->Invalidate();
}

bool Engine::EventsDue() const {
    if (!shownValid_ || havePendingLoad_ || tweens.Count() > 0 || input.HasQueued()) return true;
    for (const auto& busy : keepAwake)
        if (busy()) return true;
    const double eps = Scheduler::kEpsilon;
    if (scheduler.NextDue() <= clock.time + eps) return true;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double game = inf, real = inf;
    bool everyFrame = false;
    scheduler.RoutineWakes(game, real, everyFrame);
    return everyFrame || game <= clock.time + eps || real <= clock.unscaledTime + eps;
}

Engine::Wake Engine::NextWake() const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A frame that changed the picture may be part of a motion, and hooks may answer
    // what an event changed: one quiet frame after a change lets them show before the
    // game sleeps. A frame that ran no event, only per-frame hooks, one of which asked
    // for a later frame, is a step on a beat of its own: the requests time the next one.
    const bool steppedOnItsBeat = !eventful_ && std::isfinite(frameWantedAt_);
    const bool settling = quietFrames_ < 1 && !steppedOnItsBeat;
    if (!shownValid_ || settling || havePendingLoad_ || tweens.Count() > 0 || input.HasQueued()) return {};
    for (const auto& busy : keepAwake)
        if (busy()) return {};
    double game = inf, real = inf;
    bool everyFrame = false;
    scheduler.RoutineWakes(game, real, everyFrame);
    if (everyFrame) return {};
    game = std::min(game, scheduler.NextDue());
    game = std::min(game, frameWantedAt_);
    Wake w;
    w.gameSeconds = std::isfinite(game) ? std::max(0.0, game - clock.time) : inf;
    w.realSeconds = std::isfinite(real) ? std::max(0.0, real - clock.unscaledTime) : inf;
    return w;
}

void Engine::Draw(Renderer& target) {
    DrawList list;
    BuildDrawList(list);
    target.DrawFrame(list);
}

void Engine::BuildDrawList(DrawList& out) const {
    DrawListRecorder recorder(out);
    Record(recorder);
}

void Engine::Record(Renderer& r) const {
    const int sw = device.screenWidth, sh = device.screenHeight;
    Camera* cam = mainCamera();
    r.Begin(sw, sh, Color::Hex(0x0d1018));
    ScreenRect camArea;
    CameraMap(cam, sw, device.SceneHeight(), camArea);
    r.Rect(camArea, cam ? cam->background : Color::Hex(0x1b2233));
    // Kept between frames: a frame's visuals reuse the last one's room.
    static thread_local std::vector<Visual> vis;
    vis.clear();
    CollectVisuals(vis);
    // Bars outside the camera's area, drawn over the world and under the UI.
    auto drawBars = [&] {
        if (!cam) return;
        r.SetClip(nullptr);
        const Color bar = Color::Hex(0x0d1018);
        if (camArea.y > 0.5f) r.Rect({0, 0, float(sw), camArea.y}, bar);
        if (camArea.y + camArea.h < float(sh) - 0.5f)
            r.Rect({0, camArea.y + camArea.h, float(sw), float(sh) - camArea.y - camArea.h}, bar);
        if (camArea.x > 0.5f) {
            r.Rect({0, 0, camArea.x, float(sh)}, bar);
            r.Rect({camArea.x + camArea.w, 0, float(sw) - camArea.x - camArea.w, float(sh)}, bar);
        }
    };
    bool barsDrawn = false;
    for (const Visual& v : vis) {
        if (v.ui && !barsDrawn) { drawBars(); barsDrawn = true; }
        if (v.size.x <= 0.01f || v.size.y <= 0.01f) {
            if (v.comp->drawn != Component::Drawn::Text) continue;
        }
        r.SetClip(v.clipped ? &v.clip : nullptr);
        if (v.comp->drawn == Component::Drawn::Sprite) {
            auto* sp = static_cast<Sprite*>(v.comp);
            if (sp->color.a <= 0) continue;
            DrawQuad q{sp->picture, v.center, v.size, v.angle, sp->color};
            r.Quad(q);
        } else if (v.comp->drawn == Component::Drawn::Image) {
            auto* im = static_cast<UiImage*>(v.comp);
            Color c = im->color;
            if (auto* b = v.obj->GetInParents<UiButton>()) c = b->Tint(c, b->gameObject() == v.obj);
            if (c.a <= 0) continue;
            DrawQuad q{im->picture, v.center, v.size, v.angle, c, im->fill, im->fillAmount};
            r.Quad(q);
        } else if (v.comp->drawn == Component::Drawn::Text) {
            auto* tx = static_cast<UiText*>(v.comp);
            if (tx->text.empty() || tx->color.a <= 0) continue;
            const float unit = v.obj->size.x > 0 ? v.size.x / v.obj->size.x : 0;
            const Affine wm = v.obj->WorldMatrix();
            float k = unit;
            if (k <= 0) {
                // A zero-width box: derive the scale from the transform alone.
                k = wm.ScaleY();
            }
            Color c = tx->color;
            if (auto* b = v.obj->GetInParents<UiButton>()) c = b->Tint(c, false);
            DrawText t{tx->text, v.center, v.size, tx->fontSize * k, tx->bold, c, tx->align, tx->shrinkToFit, tx->wrap, v.angle};
            if (t.fontPx < 1) continue;
            r.Text(t);
        }
    }
    if (!barsDrawn) drawBars();
    r.SetClip(nullptr);
    r.End();
}

}  // namespace tw
