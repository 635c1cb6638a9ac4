/*
 * Sets dot opacity from the carousel's page index, counted from 0: 2 lights the third.
 */
#include "menus/PageDots.h"

#include "menus/CustomScrollviewScript.h"
#include "platform/UiImage.h"

void PageDots::LateUpdate() {
    if (!carousel) return;
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->color.a = int(i) == carousel->counterCheck ? 1.f : 0.3f;
}
