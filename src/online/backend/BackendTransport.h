#pragma once
#include <functional>

#include "services/HttpClient.h"

namespace tw::backend {

// How the account client reaches its server. The real form goes through the
// frame-driven HTTP client; the fake one keeps requests for a test to answer.
class BackendTransport {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~BackendTransport() = default;
    // Starts the request at once; `done` runs once, from a later frame.
    virtual void Send(HttpRequest request, Done done) = 0;
};

class HttpBackendTransport : public BackendTransport {
public:
    void Send(HttpRequest request, Done done) override;
};

}  // namespace tw::backend
