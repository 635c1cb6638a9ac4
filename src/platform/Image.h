#pragma once
#include <cstdint>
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
    uint8_t* Pixel(int x, int y) { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* Pixel(int x, int y) const { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

using Picture = std::shared_ptr<const Image>;

}  // namespace tw
