#pragma once
#include <string>
#include <string_view>

namespace tw {

// Percent-escaping of link parts by the transfer library (curl_easy_escape): UTF-8
// bytes, everything but letters, digits and "-._~" as "%" and two upper-case hex
// digits, a space as "%20". Without the library the same escaping is done here, and
// the first such call writes one log line.
std::string UrlEscape(std::string_view text);

}  // namespace tw
