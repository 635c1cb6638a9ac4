#pragma once
#include <vector>

#include "platform/Image.h"

// The seat pictures of the global modes: friendly drawn faces on coloured
// discs. Entry 15 is the default player picture.
namespace avatar {
inline constexpr int kCount = 20;
inline constexpr int kDefaultPlayer = 15;
std::vector<tw::Picture> All();
}  // namespace avatar
