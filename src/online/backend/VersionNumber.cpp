/*
 * Parses dotted numbers into a list of parts and compares two such lists from the left,
 * numerically, so 1.10 ranks above 1.9.
 */
#include "online/backend/VersionNumber.h"

namespace tw::backend {

std::optional<VersionNumber> VersionNumber::Parse(const std::string& raw) {
    // Surrounding blanks are forgiven; anything else is not a version.
    const size_t b = raw.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    const std::string text = raw.substr(b, raw.find_last_not_of(" \t\r\n") - b + 1);
    VersionNumber v;
    unsigned long long part = 0;
    size_t digits = 0;
    // Runs one step past the end so that the end closes the last part as a dot would. "1..2" and
    // "1." fail for an empty part.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (digits == 0) return std::nullopt;
            v.parts_.push_back(part);
            part = 0;
            digits = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            // Eighteen digits always fit in 64 bits, so `part` cannot overflow.
            if (++digits > 18) return std::nullopt;
            part = part * 10 + static_cast<unsigned long long>(text[i] - '0');
        } else {
            return std::nullopt;
        }
    }
    return v;
}

int VersionNumber::Compare(const VersionNumber& o) const {
    const size_t n = std::max(parts_.size(), o.parts_.size());
    for (size_t i = 0; i < n; ++i) {
        // Missing parts count as 0, making 1.2 equal to 1.2.0.
        const unsigned long long a = i < parts_.size() ? parts_[i] : 0, c = i < o.parts_.size() ? o.parts_[i] : 0;
        if (a != c) return a < c ? -1 : 1;
    }
    return 0;
}

}  // namespace tw::backend
