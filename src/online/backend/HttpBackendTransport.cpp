/*
 * Passes requests on to the shared HTTP client, or answers with an error response when there is
 * none.
 */
#include "online/backend/BackendTransport.h"

#include "services/Services.h"

namespace tw::backend {

void HttpBackendTransport::Send(HttpRequest request, Done done) {
    if (!Services::http) {
        HttpResponse r;
        r.error = "no network client in this run";
        done(r);
        return;
    }
    Services::http->Send(std::move(request), std::move(done));
}

}  // namespace tw::backend
