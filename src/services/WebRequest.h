#pragma once
#include <memory>

#include "services/HttpClient.h"
#include "platform/Routine.h"

namespace tw {

// A request a waiting routine can wait for:
//   auto req = WebRequest::Send({...});
//   co_await WaitFor(req->done);
//   if (req->response.ok()) ...
// Without an HTTP client (none set up) it completes at once with an error.
struct WebRequest {
    CompletionPtr done = MakeCompletion();
    HttpResponse response;
    HttpClient::RequestId id = 0;

    static std::shared_ptr<WebRequest> Send(HttpRequest request);
    // Drops the request; its routine is not resumed by it any more.
    void Dispose();
};

// The part of a picture inside a rectangle given from its lower-left corner
// (x to the right, y upwards), clipped to the picture.
Picture CropFromBottomLeft(const Picture& source, int x, int y, int width, int height);

}  // namespace tw
