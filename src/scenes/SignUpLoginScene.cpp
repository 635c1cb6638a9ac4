// The menu scene. Until the menus land it shows the game's title.
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/SceneKit.h"

namespace {

void BuildMenu(tw::Scene& scene) {
    kit::AddLongLived(scene);
    tw::GameObject* canvas = kit::Canvas(scene);
    kit::Backdrop(canvas);
    kit::Image(canvas, "Logo", {0, 300}, {260, 260}, kit::icon::Crown());
    kit::Text(canvas, "Title", {0, 60}, {1000, 160}, "Tumblewick", 130, {1, 1, 1, 1}, true);
    kit::Text(canvas, "Subtitle", {0, -80}, {1000, 80}, "Menus are on their way", 50, {1, 1, 1, 0.7f});
}

}  // namespace

TW_SCENE("SignUpLoginScene", BuildMenu);
