/*
 * Copies rectangles of 32-bit pixels between the screen and a tightly packed buffer of w_ by h_
 * pixels, a pixel keeping the same x and y in both. Reset must size the buffer before Take can
 * fill it or Put can read it back.
 */
#include "platform/LayerCache.h"

#include <algorithm>
#include <cstring>

namespace tw {

void LayerCache::Reset(int w, int h) {
    w_ = std::max(0, w);
    h_ = std::max(0, h);
    px_.resize(size_t(w_) * size_t(h_));
    valid_ = false;
    count_ = 0;
}

// Cuts the area to the layer's size, not the screen's, so the screen must be at least that large.
bool LayerCache::Clip(Area& a) const {
    const int x0 = std::max(0, a.x), y0 = std::max(0, a.y);
    const int x1 = std::min(w_, a.x + a.w), y1 = std::min(h_, a.y + a.h);
    if (x0 >= x1 || y0 >= y1) return false;
    a = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void LayerCache::Take(const uint32_t* screen, int pitchPx, Area a) {
    if (!Clip(a)) return;
    for (int y = a.y; y < a.y + a.h; ++y)
        std::memcpy(px_.data() + size_t(y) * size_t(w_) + size_t(a.x), screen + size_t(y) * size_t(pitchPx) + size_t(a.x),
                    size_t(a.w) * 4);
}

void LayerCache::Put(uint32_t* screen, int pitchPx, Area a) const {
    if (!Clip(a)) return;
    for (int y = a.y; y < a.y + a.h; ++y)
        std::memcpy(screen + size_t(y) * size_t(pitchPx) + size_t(a.x), px_.data() + size_t(y) * size_t(w_) + size_t(a.x),
                    size_t(a.w) * 4);
}

}  // namespace tw
