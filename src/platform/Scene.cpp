/*
 * Keeps a scene's objects as a tree under one root, which does the creating and finding, and keeps
 * a program-wide table of the functions that build scenes.
 */
#include "platform/Scene.h"

namespace tw {

Scene::Scene(std::string sceneName) : name_(std::move(sceneName)), root_(std::make_unique<GameObject>("__root")) {
    root_->scene_ = this;
}

Scene::~Scene() = default;

GameObject* Scene::Create(std::string objectName) { return root_->AddChild(std::move(objectName)); }

GameObject* Scene::Find(std::string_view path) const { return root_->Find(path); }

std::map<std::string, SceneDesign>& SceneRegistry::Map() {
    // Made on first use, so registrars that run during static initialisation in other source files
    // find it ready.
    static std::map<std::string, SceneDesign> m;
    return m;
}

void SceneRegistry::Register(const std::string& name, SceneDesign design) { Map()[name] = std::move(design); }

const SceneDesign* SceneRegistry::Find(const std::string& name) {
    auto& m = Map();
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Map()) out.push_back(k);
    return out;
}

}  // namespace tw
