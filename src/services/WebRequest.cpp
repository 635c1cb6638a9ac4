/*
 * Turns a callback-style HTTP send into an object whose completion a routine can await, and cuts
 * rectangles out of pictures.
 */
#include "services/WebRequest.h"

#include <algorithm>
#include <cstring>

#include "services/Services.h"

namespace tw {

std::shared_ptr<WebRequest> WebRequest::Send(HttpRequest request) {
    auto req = std::make_shared<WebRequest>();
    if (!Services::http) {
        req->response.error = "no network client";
        req->done->Complete();
        return req;
    }
    // The callback holds a weak pointer, so it does not keep the request alive, and an answer
    // arriving after the last owner let go is dropped.
    std::weak_ptr<WebRequest> weak = req;
    req->id = Services::http->Send(std::move(request), [weak](const HttpResponse& r) {
        if (auto self = weak.lock()) {
            self->response = r;
            self->done->Complete();
        }
    });
    return req;
}

void WebRequest::Dispose() {
    if (id && Services::http) Services::http->Cancel(id);
    id = 0;
}

Picture CropFromBottomLeft(const Picture& src, int x, int y, int w, int h) {
    if (!src) return nullptr;
    x = std::clamp(x, 0, src->width);
    y = std::clamp(y, 0, src->height);
    w = std::clamp(w, 0, src->width - x);
    h = std::clamp(h, 0, src->height - y);
    auto out = Image::Create(w, h);
    // With a height of 100, y 10 and h 30, copying starts at row 60.
    const int top = src->height - y - h;  // first source row, counted from the top
    for (int row = 0; row < h; ++row)
        std::memcpy(out->Pixel(0, row), src->Pixel(x, top + row), size_t(w) * 4);
    return out;
}

}  // namespace tw
