// A browser page cannot start programs: in a browser the account server is the
// one that serves the page, or one named in the settings.
#include "app/EmbeddedBackend.h"

std::string EmbeddedBackend::Start(const std::string&, std::string& error) {
    error = "a browser page cannot start the account server";
    return {};
}

void EmbeddedBackend::Stop() {}

std::string EmbeddedBackend::ServerBinary() { return {}; }
