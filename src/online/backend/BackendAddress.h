#pragma once
#include <string>

namespace tw::backend {

// Checks a backend base address: "https://host[:port]" for any host, plain
// "http://" only for this machine (localhost, 127.x.x.x, ::1), no trailing
// slash, no path, query or credentials. On success `normalized` is the
// address as requests will use it.
bool CheckBaseAddress(const std::string& address, std::string& normalized, std::string& problem);

}  // namespace tw::backend
