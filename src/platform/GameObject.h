#pragma once
#include <type_traits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace tw {

class Scene;

namespace detail {
// One address per component type: the key of an object's lookups by type.
template <class T>
struct TypeKey {
    static constexpr char id = 0;
};
}  // namespace detail

// A scene object: name, parent and children, active flag, local transform and
// components. Objects under a Canvas live in canvas units (the 1080x1920 reference
// screen); all others in world units under the scene's camera.
class GameObject {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    Vec3 localPosition{0, 0, 0};
    Vec3 localRotation{0, 0, 0};  // degrees; only z turns the 2D picture
    Vec3 localScale{1, 1, 1};
    Vec2 size{0, 0};              // rectangle size for widgets, sprites and hit tests
    bool drawBeforeParent = false;  // drawn under its parent (shadows, lips)

    // Hierarchy
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    size_t ChildCount() const { return children_.size(); }
    // Creates a child at the end of the child list.
    GameObject* AddChild(std::string childName);
    // Moves this object under another parent (nullptr: scene root), keeping the world position
    // when `keepWorld`; it joins the end of the new parent's child list.
    void SetParent(GameObject* newParent, bool keepWorld = true);
    int SiblingIndex() const;
    // Finds a descendant by name or "A/B/C" path (depth-first, first match).
    GameObject* Find(std::string_view path) const;
    std::string Path() const;

    // Activity
    bool activeSelf() const { return active_; }
    // Kept up to date by every change of activity, parent or destruction, so frames
    // and hooks read it without walking up the parents.
    bool activeInHierarchy() const { return live_; }
    void SetActive(bool on);

    // Transform
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;   // in its space (canvas units or world units)
    Vec3 position() const;        // world position in its space
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    bool IsUI() const;            // under a Canvas

    // Components
    template <class T, class... Args>
    T* Add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // A hook the class (or a base between it and Component) does not declare keeps
        // the base's member type: frames never visit the component for it.
        using Base = void (Component::*)();
        constexpr unsigned hooks = (std::is_same_v<decltype(&T::Start), Base> ? 0u : unsigned(Component::kStartHook)) |
                                   (std::is_same_v<decltype(&T::Update), Base> ? 0u : unsigned(Component::kUpdateHook)) |
                                   (std::is_same_v<decltype(&T::LateUpdate), Base> ? 0u : unsigned(Component::kLateHook));
        raw->SetOwnHooks(hooks);
        AttachComponent(std::move(c));
        return raw;
    }
    // The first component of type T (or derived from it). Each type's answer is kept
    // until the next component is added, so hooks may ask every frame at no cost.
    template <class T>
    T* Get() const {
        const void* key = &detail::TypeKey<T>::id;
        for (const Found& f : found_)
            if (f.key == key) return static_cast<T*>(f.component);
        T* hit = nullptr;
        for (auto& c : components_)
            if ((hit = dynamic_cast<T*>(c.get()))) break;
        found_.push_back({key, hit});
        return hit;
    }
    template <class T>
    T* GetInParents() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->Get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marks the object (and its children) for destruction at the end of the frame.
    void Destroy();
    bool destroyed() const { return destroyed_; }

    Scene* scene() const { return scene_; }

    // Bumped by every change of the hierarchy that touches a component frames visit
    // (added, moved, destroyed), so a frame can tell whether its lists are current...
    static unsigned long long hierarchyVersion;
    // ...and by every change of activity above such a component.
    static unsigned long long activityVersion;
    // Components in this object and below that frames visit (destroyed objects count none).
    int visitedBelow() const { return visited_; }
    bool persistent() const { return persistent_; }

private:
    friend class Scene;
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> c);
    void SetSceneRecursive(Scene* s);
    void NotifyActivation(bool nowActive);
    void MarkDestroyed();
    void RefreshLive();
    // Adds `n` to the visited count of this object and every ancestor.
    void AddVisited(int n);
    // A component of this object stopped needing frames (its Start has run).
    void Unvisit(Component* c);

    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Found {
        const void* key;
        void* component;  // the T* itself, or null
    };
    mutable std::vector<Found> found_;
    bool active_ = true;
    bool destroyed_ = false;
    bool live_ = true;  // active and not destroyed, with every parent
    bool persistent_ = false;
    int visited_ = 0;
    // Made when first asked for (ObjectLife), dropped when the object is destroyed.
    mutable std::shared_ptr<int> life_;
    friend std::weak_ptr<int> ObjectLife(const GameObject* o);
};

std::weak_ptr<int> ObjectLife(const GameObject* o);

}  // namespace tw
