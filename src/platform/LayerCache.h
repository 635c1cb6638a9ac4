#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw {

// The picture of the bottom of a frame (the drawing calls that have stayed the same
// for a while: backgrounds, the board, panels at rest), kept in memory beside the
// screen. A frame that changes something above it copies the area from here and
// draws only what lies above; the layer itself is drawn again only where a call it
// holds changed. It holds the first `count` calls of the frame it was taken from.
class LayerCache {
public:
    struct Area {
        int x, y, w, h;
    };

    bool valid() const { return valid_; }
    int width() const { return w_; }
    int height() const { return h_; }
    size_t count() const { return count_; }
    void SetCount(size_t n) { count_ = n; }
    void Drop() {
        valid_ = false;
        count_ = 0;
    }
    // Makes the layer `w` x `h` (contents undefined until taken).
    void Reset(int w, int h);
    // Copies an area of the screen (32-bit pixels, `pitchPx` per row) into the layer, or back.
    void Take(const uint32_t* screen, int pitchPx, Area a);
    void Put(uint32_t* screen, int pitchPx, Area a) const;
    // The layer's pixels, as taken.
    const std::vector<uint32_t>& pixels() const { return px_; }
    void MarkValid() { valid_ = true; }

private:
    bool Clip(Area& a) const;
    std::vector<uint32_t> px_;
    int w_ = 0, h_ = 0;
    size_t count_ = 0;
    bool valid_ = false;
};

}  // namespace tw
