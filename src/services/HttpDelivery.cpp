/*
 * Skips an empty callback, and runs any other inside a try block whose handlers log the
 * exception's own text where it has one.
 */
#include "services/HttpDelivery.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace tw {

void DeliverHttpResponse(const HttpClient::Callback& onDone, const HttpResponse& response) {
    if (!onDone) return;
    try {
        onDone(response);
    } catch (const std::exception& ex) {
        Log::Write(std::string("http: a completion handler failed: ") + ex.what());
    } catch (...) {
        Log::Write("http: a completion handler failed");
    }
}

}  // namespace tw
