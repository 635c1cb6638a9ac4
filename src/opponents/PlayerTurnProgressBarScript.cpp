#include "opponents/PlayerTurnProgressBarScript.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/UiImage.h"

void (*PlayerTurnProgressBarScript::rollForPlayer)() = nullptr;
int (*PlayerTurnProgressBarScript::seatToMove)() = nullptr;

void PlayerTurnProgressBarScript::OnEnable() {
    imageProgress = gameObject()->Get<tw::UiImage>();
    progress = 100;
    if (imageProgress) imageProgress->fillAmount = 1;
    // A bar shown again starts over from full.
    StopAllCoroutines();
    StartCoroutine(StartTimer());
}

tw::Routine PlayerTurnProgressBarScript::StartTimer() {
    for (;;) {
        co_await tw::WaitForSeconds(0.05);
        // Frame time, not the wait: the bar's length follows the frame rate.
        progress -= speed * tw::Engine::Get().clock.deltaTime;
        if (imageProgress) imageProgress->fillAmount = progress / 100.f;
        if (progress < 0.1f && seatToMove && seatToMove() == 0 && rollForPlayer) rollForPlayer();
        if (progress <= 0) co_return;
    }
}
