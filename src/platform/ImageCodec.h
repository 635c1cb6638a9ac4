#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace tw {

// Decodes a PNG, JPEG or other common picture from memory into RGBA8. A body
// that is not a picture yields an error text and no picture.
struct DecodedImage {
    Picture picture;
    std::string error;
    explicit operator bool() const { return picture != nullptr; }
};
DecodedImage DecodeImage(const std::vector<uint8_t>& bytes);

// Writes a picture as a PNG file, keeping its transparency; false (with the
// reason) when it cannot.
bool WritePng(const Picture& picture, const std::string& path, std::string* error = nullptr);

}  // namespace tw
