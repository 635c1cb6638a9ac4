#pragma once
#include <deque>
#include <string>

#include "online/backend/BackendTransport.h"

namespace tw::backend {

// For tests: keeps every request, answers none by itself; the test replies in
// any order it likes.
class FakeBackendTransport : public BackendTransport {
public:
    struct Pending {
        HttpRequest request;
        Done done;
    };
    void Send(HttpRequest request, Done done) override { pending.push_back({std::move(request), std::move(done)}); }
    // Answers the oldest pending request with this status and body.
    void Reply(long status, const std::string& body) {
        if (pending.empty()) return;
        Pending p = std::move(pending.front());
        pending.pop_front();
        HttpResponse r;
        r.status = status;
        r.text = body;
        r.bytes.assign(body.begin(), body.end());
        if (status >= 400) r.error = "HTTP/1.1 " + std::to_string(status);
        p.done(r);
    }
    std::deque<Pending> pending;
};

}  // namespace tw::backend
