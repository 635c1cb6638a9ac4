/*
 * Glides a paged strip to its current page. The arrow handlers change only counterCheck and the
 * arrows' visibility; LateUpdate, which runs each frame, corrects both and does the moving. A
 * press sets _lerp to false so that the content can be dragged, and a release turns the glide on
 * again. ResetScrollView jumps straight to page 0 without gliding.
 */
#include "menus/CustomScrollviewScript.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

CustomScrollviewScript* CustomScrollviewScript::instance = nullptr;

CustomScrollviewScript::~CustomScrollviewScript() {
    if (instance == this) instance = nullptr;
}

void CustomScrollviewScript::Awake() { instance = this; }

void CustomScrollviewScript::LateUpdate() {
    auto& engine = tw::Engine::Get();
    if (engine.input.GetMouseButtonDown()) _lerp = false;
    if (engine.input.GetMouseButtonUp()) _lerp = true;

    if (previousBtn) previousBtn->SetActive(counterCheck > 0);
    if (nextButton) nextButton->SetActive(counterCheck < kPages - 1);
    counterCheck = std::clamp(counterCheck, int32_t(0), int32_t(kPages - 1));

    if (!_lerp || !gametypeView) return;
    // Pages lie to the right of the origin, so the content moves left: page 2 rests at x = -1624.
    const float target = -kPageWidth * float(counterCheck);
    float x = gametypeView->localPosition.x;
    if (x == target) return;
    // Covers a share of the remaining distance: a 0.02 s frame takes 0.2 of it. The cap of half
    // keeps a long frame from overshooting.
    x += (target - x) * std::min(engine.clock.deltaTime * kSnapRate, kSnapStepMax);
    gametypeView->localPosition.x = x;
    gametypeView->localPosition.y = kContentY;
}

void CustomScrollviewScript::NextBtnClick() {
    if (previousBtn) previousBtn->SetActive(true);
    const int32_t old = counterCheck;
    counterCheck = std::min(counterCheck + 1, int32_t(kPages - 1));
    if (old >= kPages - 2 && nextButton) nextButton->SetActive(false);
}

void CustomScrollviewScript::PreviousBtnClick() {
    const int32_t old = counterCheck;
    counterCheck = std::max(counterCheck - 1, int32_t(0));
    if (old == kPages - 1 && nextButton) nextButton->SetActive(true);
    if (counterCheck == 0) {
        if (previousBtn) previousBtn->SetActive(false);
        if (nextButton) nextButton->SetActive(true);
    }
}

void CustomScrollviewScript::ResetScrollView() {
    if (gametypeView) gametypeView->localPosition = {0, kContentY, gametypeView->localPosition.z};
    counterCheck = 0;
}

void CustomScrollviewScript::CloseButton(tw::GameObject* btn) {
    if (btn) btn->SetActive(false);
}

void CustomScrollviewScript::OpenButton(tw::GameObject* btn) {
    if (btn) btn->SetActive(true);
}
