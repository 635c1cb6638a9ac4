/*
 * Keeps a tree in which each parent owns its children, and stores in every object whether it is
 * live and how many visited components lie in it and below. Changes of parent, activity or
 * components refresh these values first and run the Awake, OnEnable and OnDisable hooks
 * afterwards, so hooks read the new state. Destruction only marks objects, which stay in the child
 * lists, so searches by name skip them. Transforms are not stored: they are worked out on demand
 * by walking up the parents, leaving out the topmost one's own transform.
 */
#include "platform/GameObject.h"

#include <cmath>

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace tw {

std::weak_ptr<int> ObjectLife(const GameObject* o) {
    // A destroyed object's life is over: one asked for only now is already expired.
    if (!o->life_ && !o->destroyed_) o->life_ = std::make_shared<int>(0);
    return o->life_;
}

unsigned long long GameObject::hierarchyVersion = 0;
unsigned long long GameObject::activityVersion = 0;

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Children first, then our components, so no component outlives what it points at.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::AddChild(std::string childName) {
    // A new child holds no component yet: what frames visit is unchanged.
    auto child = std::make_unique<GameObject>(std::move(childName));
    child->parent_ = this;
    // A new object starts active, so its live state is simply the parent's; no RefreshLive is
    // needed.
    child->live_ = live_;
    child->scene_ = scene_;
    children_.push_back(std::move(child));
    return children_.back().get();
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return -1;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    // Without a scene a null parent has no root to stand for it, and the next line leaves the
    // object where it is.
    if (!newParent && scene_) newParent = scene_->root();
    if (!parent_ || !newParent || newParent == this) return;
    // An earlier sibling still goes through the whole move, which puts it last: A, B, C with A
    // moved gives B, C, A.
    if (newParent == parent_ && parent_->children_.back().get() == this) {
        // Already the last child there: the move changes nothing but rounding.
        if (keepWorld) SetPosition(position());
        return;
    }
    // Only a move that carries components frames visit changes their order.
    if (visited_ > 0) ++hierarchyVersion;
    // Both values depend on the old parents, so they are read before the object is unlinked.
    const Vec3 world = position();
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == this) {
            // Ownership is held here while the list entry goes; erasing the entry with its pointer
            // would delete this object in the middle of the call.
            self = std::move(*it);
            siblings.erase(it);
            break;
        }
    if (!self) return;
    // The subtree's count leaves the old ancestors before parent_ changes and joins the new ones
    // after. With 3 carried, an ancestor common to both gets -3 and +3 and ends unchanged.
    const int carried = visited_;
    if (carried) parent_->AddVisited(-carried);
    parent_ = newParent;
    if (carried) newParent->AddVisited(carried);
    newParent->children_.push_back(std::move(self));
    RefreshLive();
    if (newParent->scene_ != scene_) SetSceneRecursive(newParent->scene_);
    // Only the position is kept; local rotation and scale stay as they are and now act under the
    // new parents.
    if (keepWorld) SetPosition(world);
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) NotifyActivation(nowActive);
}

GameObject* GameObject::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    if (slash == std::string_view::npos) {
        // Depth-first search for a plain name.
        for (auto& c : children_) {
            if (c->destroyed_) continue;
            if (c->name == head) return c.get();
            if (auto* f = c->Find(head)) return f;
        }
        return nullptr;
    }
    const std::string_view rest = path.substr(slash + 1);
    // The first segment may sit anywhere below; the rest are searched below it.
    for (auto& c : children_) {
        if (c->destroyed_) continue;
        if (c->name == head)
            if (auto* f = c->Find(rest)) return f;
    }
    // No direct child of that name led to the rest, so the whole path is tried one level down:
    // "A/B" also finds an A that sits deeper. A path ending in a slash finds nothing, because its
    // empty rest never matches.
    for (auto& c : children_) {
        if (c->destroyed_) continue;
        if (auto* f = c->Find(path)) return f;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    // The topmost object's name is left out unless it is asked for its own path: root, A, B gives
    // "A/B".
    if (!parent_ || !parent_->parent_) return name;
    return parent_->Path() + "/" + name;
}

void GameObject::RefreshLive() {
    const bool live = active_ && !destroyed_ && (!parent_ || parent_->live_);
    if (live == live_) return;  // the children already agree with an unchanged parent
    live_ = live;
    for (auto& c : children_) c->RefreshLive();
}

void GameObject::AddVisited(int n) {
    for (GameObject* o = this; o; o = o->parent_) o->visited_ += n;
}

void GameObject::Unvisit(Component* c) {
    // The flag makes a second call harmless, so a component that was already taken off the count
    // is not subtracted again on destruction.
    if (!c->counted_) return;
    c->counted_ = false;
    AddVisited(-1);
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    if (visited_ > 0) ++activityVersion;
    const bool was = activeInHierarchy();
    active_ = on;
    RefreshLive();
    const bool now = activeInHierarchy();
    // Switching an object under an inactive parent changes its own flag but not its live state, so
    // no hook runs.
    if (was != now) NotifyActivation(now);
}

void GameObject::NotifyActivation(bool nowActive) {
    const bool building = scene_ && scene_->building();
    for (auto& c : components_) {
        if (nowActive) {
            if (building) continue;
            // Awake runs once in a component's life, while enabledNotified_ pairs each OnEnable
            // with one OnDisable. Flags are set before the hook, so a hook that changes activity
            // again does not get the same call twice.
            if (!c->awoken_) { c->awoken_ = true; c->Awake(); }
            if (c->enabled && !c->enabledNotified_) { c->enabledNotified_ = true; c->OnEnable(); }
        } else {
            // Hiding an object stops its routines.
            c->StopAllCoroutines();
            if (c->enabledNotified_) { c->enabledNotified_ = false; c->OnDisable(); }
        }
    }
    // Hooks may add or move children, which would upset a loop over the list itself. The parent
    // check then passes over a child that a hook has moved elsewhere.
    std::vector<GameObject*> kids;
    kids.reserve(children_.size());
    for (auto& c : children_) kids.push_back(c.get());
    for (GameObject* ch : kids)
        if (ch->active_ && ch->parent_ == this) ch->NotifyActivation(nowActive);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    found_.clear();  // a type that had no component may have one now
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (raw->Visited() && !destroyed_) {
        ++hierarchyVersion;
        raw->counted_ = true;
        AddVisited(1);
    }
    if (scene_ && scene_->building()) return;  // woken when the design is complete
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled && !raw->enabledNotified_) { raw->enabledNotified_ = true; raw->OnEnable(); }
    }
}

Affine GameObject::LocalMatrix() const {
    // Turns about x and y show as a flip (the picture narrows), as seen face-on.
    const float k = 3.14159265f / 180.f;
    // A turn of 60 about y halves the width (cos 0.5), and 180 gives -1, a mirror image.
    const float fx = localRotation.y != 0 ? std::cos(localRotation.y * k) : 1.f;
    const float fy = localRotation.x != 0 ? std::cos(localRotation.x * k) : 1.f;
    const float sx = localScale.x * fx, sy = localScale.y * fy;
    // Most objects never turn: the same matrix as a turn of 0 (cos 1, sin 0) without the sine.
    if (localRotation.z == 0) return {sx, 0.f * sx, -0.f * sy, sy, localPosition.x, localPosition.y};
    return Affine::TRS(localPosition.xy(), localRotation.z, {sx, sy});
}

Affine GameObject::WorldMatrix() const {
    Affine m = LocalMatrix();
    // Each parent's matrix goes on the left, so it acts after those of the objects below it.
    for (const GameObject* o = parent_; o && o->parent_; o = o->parent_) m = o->LocalMatrix() * m;
    return m;
}

Vec3 GameObject::position() const {
    const Affine m = WorldMatrix();
    float z = localPosition.z;
    // Depths are plainly added up; the parents' scale and turns do not affect z.
    for (const GameObject* o = parent_; o && o->parent_; o = o->parent_) z += o->localPosition.z;
    return {m.tx, m.ty, z};
}

void GameObject::SetPosition(Vec3 world) {
    Affine parentM;
    float pz = 0;
    for (const GameObject* o = parent_; o && o->parent_; o = o->parent_) {
        parentM = o->LocalMatrix() * parentM;
        pz += o->localPosition.z;
    }
    // The inverse takes the world point back into the parent's space. Depth is a subtraction:
    // world z 5 under parents adding up to 2 gives a local z of 3.
    const Vec2 local = parentM.Inverse().Apply(world.xy());
    localPosition = {local.x, local.y, world.z - pz};
}

// Multiplies the scales axis by axis and ignores rotation, so the narrowing that LocalMatrix
// applies for turns about x and y is not included.
Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* o = parent_; o && o->parent_; o = o->parent_) {
        s.x *= o->localScale.x;
        s.y *= o->localScale.y;
        s.z *= o->localScale.z;
    }
    return s;
}

bool GameObject::IsUI() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->Get<Canvas>()) return true;
    return false;
}

void GameObject::MarkDestroyed() {
    if (destroyed_) return;
    ++hierarchyVersion;
    for (auto& c : components_) {
        // OnDestroy goes only to components that had Awake, and runs before the life handles are
        // dropped and before the children are marked.
        if (c->awoken_) c->OnDestroy();
        c->life_.reset();
        c->gone_ = true;
        Unvisit(c.get());
    }
    destroyed_ = true;
    live_ = false;
    life_.reset();
    for (auto& ch : children_) ch->MarkDestroyed();
}

void GameObject::Destroy() {
    MarkDestroyed();
    // Tells the engine that this frame has marked objects; without an engine the marking is all
    // that happens.
    if (Engine::Exists()) Engine::Get().destroyedThisFrame_ = true;
}

}  // namespace tw
