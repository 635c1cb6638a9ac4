#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

// A picture in memory: straight (non-premultiplied) RGBA, 8 bits per channel,
// rows top to bottom. Pictures are immutable once shared; `id` lets a renderer
// cache its texture.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    uint64_t id = 0;

    static std::shared_ptr<Image> Create(int w, int h);

    // A picture drawn on first use: `width`, `height` and `rgba` are filled by
    // Realize(), which whoever reads the pixels calls first. Runs that never draw
    // (headless play, simulation) never pay for the drawing.
    static std::shared_ptr<Image> Deferred(std::function<std::shared_ptr<const Image>()> make);
    void Realize() const;
    bool realized() const { return !make_; }
    uint8_t* Pixel(int x, int y) { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* Pixel(int x, int y) const { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }

private:
    mutable std::function<std::shared_ptr<const Image>()> make_;
};

using Picture = std::shared_ptr<const Image>;

}  // namespace tw
