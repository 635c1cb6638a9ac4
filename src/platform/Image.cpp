#include "platform/Image.h"

#include <atomic>

namespace tw {

std::shared_ptr<Image> Image::Create(int w, int h) {
    static std::atomic<uint64_t> nextId{1};
    auto img = std::make_shared<Image>();
    img->width = w > 0 ? w : 0;
    img->height = h > 0 ? h : 0;
    img->rgba.assign(size_t(img->width) * size_t(img->height) * 4, 0);
    img->id = nextId++;
    return img;
}

}  // namespace tw
