/*
 * Sets up the device and the stored preferences in Start, then leaves the scene through a delayed
 * call to LoadMainMenu, so the first-run defaults are stored before the next scene loads.
 */
#include "app/Loader.h"

#include "platform/AspectRatioScript.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "services/Services.h"

// The first matching row wins: a 3:4 screen gets 3.7, and a ratio that matches no row gets 5.
float Loader::CameraSizeFor(int width, int height) {
    const tw::Vec2 r = AspectRatioScript::GetAspectRatio(width, height);
    struct Row { float w, h, size; };
    static constexpr Row kRows[] = {{2, 3, 4}, {3, 4, 3.7f}, {3, 5, 4.6f}, {75, 128, 4.8f}, {5, 8, 4.5f}};
    for (const Row& row : kRows)
        if (AspectRatioScript::Is(r, row.w, row.h)) return row.size;
    return 5;
}

void Loader::Start() {
    auto& engine = tw::Engine::Get();
    engine.device.neverSleep = true;
    if (tw::Camera* cam = engine.mainCamera())
        cam->orthographicSize = CameraSizeFor(engine.device.screenWidth, engine.device.screenHeight);

    const int launches = tw::Prefs::GetInt("LOADERCOUNT") + 1;
    tw::Prefs::SetInt("LOADERCOUNT", launches);
    // The count has already been raised, so 1 means the first launch. Later launches keep the
    // stored choices.
    if (tw::Prefs::GetInt("LOADERCOUNT") == 1) {
        tw::Prefs::SetInt("BOARD_SELECTED", 7);
        tw::Prefs::SetInt("PLAYERS_SELECTED", 4);
        tw::Prefs::SetString("PLAYER1_NAME", "Player1");
        tw::Prefs::SetString("PLAYER2_NAME", "Player2");
        tw::Prefs::SetString("PLAYER3_NAME", "Player3");
        tw::Prefs::SetString("PLAYER4_NAME", "Player4");
    }
    Invoke("LoadMainMenu", 0.1, [this] { LoadMainMenu(); });
}

void Loader::LoadMainMenu() { tw::Engine::Get().LoadScene("SignUpLoginScene"); }
