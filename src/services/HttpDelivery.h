#pragma once
#include "services/HttpClient.h"

namespace tw {

// Runs a request's completion callback on the frame loop. A callback that
// throws is logged and goes no further: one bad handler must not end the frame
// or keep the other finished requests from their callbacks.
void DeliverHttpResponse(const HttpClient::Callback& onDone, const HttpResponse& response);

}  // namespace tw
