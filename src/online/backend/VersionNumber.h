#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tw::backend {

// A version text read as dotted numbers ("1.10" is 1 then 10), so 1.10 is
// newer than 1.9. Missing parts count as 0 (1.2 equals 1.2.0).
class VersionNumber {
public:
    // Nullopt when the text is not digits separated by single dots.
    static std::optional<VersionNumber> Parse(const std::string& text);

    // -1, 0 or 1.
    int Compare(const VersionNumber& other) const;
    bool operator>(const VersionNumber& o) const { return Compare(o) > 0; }

private:
    std::vector<unsigned long long> parts_;
};

}  // namespace tw::backend
