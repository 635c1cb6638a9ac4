// A browser has no secret service: credentials go to the private file in the
// persisted data directory instead.
#include "services/SecretService.h"

namespace tw {

bool SecretService::Answers() { return false; }

bool SecretService::Lookup(const std::string&, const std::string&, std::string& value, std::string& error) {
    value.clear();
    error = "no secret service in a browser";
    return false;
}

bool SecretService::Store(const std::string&, const std::string&, const std::string&, const std::string&,
                          std::string& error) {
    error = "no secret service in a browser";
    return false;
}

bool SecretService::Clear(const std::string&, const std::string&, std::string& error) {
    error = "no secret service in a browser";
    return false;
}

}  // namespace tw
