#pragma once
#include <string>

#include "platform/Image.h"

namespace tw {

// PNG files for pictures in memory. Writes go to a temporary file beside the target
// that is renamed into place, so a reader never sees half a picture.
struct PngFile {
    // `withAlpha` false writes 24-bit colour (the alpha channel dropped).
    static bool Write(const Image& image, const std::string& path, bool withAlpha, std::string* error = nullptr);
    // Reads a PNG (any colour type) as RGBA; nullptr with the reason on failure.
    static Picture Read(const std::string& path, std::string* error = nullptr);
    // Rewrites a PNG file in place as 24-bit colour.
    static bool RewriteWithoutAlpha(const std::string& from, const std::string& to, std::string* error = nullptr);
};

}  // namespace tw
