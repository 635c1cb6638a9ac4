#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw {

// A picture ready to be drawn turned: premultiplied 32-bit pixels in the target's
// channel order (alpha in the top byte), sampled bilinearly. The software renderer's
// own turned copy makes a whole turned picture on every call; this draws straight
// into the target, and only over the rows and spans the turned picture can reach.
class PixelSource {
public:
    // From straight RGBA bytes (rows top to bottom). `redHigh`: the target keeps red
    // in bits 16-23 (else in bits 0-7).
    static PixelSource FromRgba(const uint8_t* rgba, int width, int height, int pitchBytes, bool redHigh);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ <= 0 || h_ <= 0; }
    size_t bytes() const { return px_.size() * 4; }

    struct Target {
        uint32_t* pixels;
        int pitchPx;        // pixels per row
        int width, height;
        int clipX0, clipY0, clipX1, clipY1;  // drawn only inside [x0, x1) x [y0, y1)
    };
    // Draws the picture stretched to `w` x `h` pixels, centred on (cx, cy) and turned
    // `angleDeg` clockwise on screen, blended over the target with its alpha times
    // `alpha` (0..255). Each pixel depends only on its own place, never on the clip,
    // so pieces drawn under different clips join without seams.
    void DrawTurned(const Target& t, float cx, float cy, float w, float h, float angleDeg, uint8_t alpha) const;
    // Draws the picture one to one with its top-left at (x, y), blended with its alpha
    // times `alpha`; transparent pixels cost next to nothing (a glow's ring, a halo).
    void DrawAt(const Target& t, int x, int y, uint8_t alpha) const;

private:
    std::vector<uint32_t> px_;
    int w_ = 0, h_ = 0;
    // The farthest pixel that is not transparent, from the centre, in source pixels:
    // rows and spans beyond it (the corners of a disc) are not visited.
    float reach_ = 0;
    // Per row, where its pixels that are not transparent lie: `runs_[rowRuns_[r] ..
    // rowRuns_[r + 1])` as [start, end) columns, so a one-to-one copy visits only those.
    std::vector<uint32_t> rowRuns_;
    struct Run {
        int start, end;
    };
    std::vector<Run> runs_;
};

}  // namespace tw
