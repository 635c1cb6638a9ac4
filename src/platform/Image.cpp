/*
 * Create gives a zero-filled buffer at once, while Deferred gives a 0x0 picture with a function
 * that Realize later runs, copying the result in under the id already handed out.
 */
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

std::shared_ptr<Image> Image::Deferred(std::function<std::shared_ptr<const Image>()> make) {
    auto img = Create(0, 0);
    img->make_ = std::move(make);
    return img;
}

void Image::Realize() const {
    if (!make_) return;
    // Cleared before the call, so the function runs at most once; if it returns null, the picture
    // stays empty.
    auto make = std::move(make_);
    make_ = nullptr;
    std::shared_ptr<const Image> drawn = make();
    if (!drawn) return;
    drawn->Realize();
    // Filled once, before any reader sees the pixels; the picture stays immutable after.
    auto* self = const_cast<Image*>(this);
    self->width = drawn->width;
    self->height = drawn->height;
    self->rgba = drawn->rgba;
}

}  // namespace tw
