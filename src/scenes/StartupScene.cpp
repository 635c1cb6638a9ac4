// The start-up scene: the title over a spinner while the first-run defaults are
// written; the menu opens 0.1 s later.
#include "platform/LoadingAnimationScript.h"
#include "app/Loader.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiText.h"
#include "scenes/SceneKit.h"

namespace {

void BuildStartup(tw::Scene& scene) {
    kit::Camera(scene, 5, kit::color::BackdropLow);
    kit::AddLongLived(scene);
    scene.Create("Loader")->Add<Loader>();
    tw::GameObject* canvas = kit::Canvas(scene);
    kit::Backdrop(canvas);
    kit::Image(canvas, "Logo", {0, 260}, {300, 300}, kit::icon::Crown());
    kit::Text(canvas, "Title", {0, 20}, {1000, 160}, "Tumblewick", 130, {1, 1, 1, 1}, true);
    kit::Text(canvas, "Subtitle", {0, -110}, {1000, 80}, "Ludo & Isto", 56, {1, 1, 1, 0.75f});
    tw::GameObject* spinner = kit::Image(canvas, "LoadingSpinner", {0, -420}, {120, 120}, kit::icon::Spinner());
    spinner->Add<LoadingAnimationScript>();
}

}  // namespace

TW_SCENE("StartupScene", BuildStartup);
