#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace tw {

class Camera;

// One loaded scene: a root holding the scene's top-level objects. Every load
// builds a fresh Scene from its design.
class Scene {
public:
    explicit Scene(std::string sceneName);
    ~Scene();

    const std::string& name() const { return name_; }
    GameObject* root() const { return root_.get(); }
    // Creates a top-level object of the scene.
    GameObject* Create(std::string objectName);
    GameObject* Find(std::string_view path) const;
    bool building() const { return building_; }

    Camera* mainCamera = nullptr;

private:
    friend class Engine;
    std::string name_;
    std::unique_ptr<GameObject> root_;
    bool building_ = false;
};

// Scene designs by name. A design builds the scene's objects, places them,
// attaches behaviours and wires their fields and button events.
using SceneDesign = std::function<void(Scene&)>;

class SceneRegistry {
public:
    static void Register(const std::string& name, SceneDesign design);
    static const SceneDesign* Find(const std::string& name);
    static std::vector<std::string> Names();

private:
    static std::map<std::string, SceneDesign>& Map();
};

struct SceneRegistrar {
    SceneRegistrar(const char* name, SceneDesign design) { SceneRegistry::Register(name, std::move(design)); }
};

#define TW_CONCAT_INNER(a, b) a##b
#define TW_CONCAT(a, b) TW_CONCAT_INNER(a, b)
// Registers a scene design at start-up: TW_SCENE("Name", BuildFunction);
#define TW_SCENE(name, ...) static ::tw::SceneRegistrar TW_CONCAT(tw_scene_registrar_, __LINE__)(name, __VA_ARGS__)

}  // namespace tw
