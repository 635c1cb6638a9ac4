#pragma once
#include <cctype>
#include <string>

namespace tw::test {

// A table case's words as a test name: letters and digits kept, anything else "_".
inline std::string CaseName(const char* words) {
    std::string n;
    for (const char* c = words; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

}  // namespace tw::test
