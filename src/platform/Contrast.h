#pragma once
#include <algorithm>
#include <cmath>

#include "platform/Math.h"

namespace tw {

// Legibility of text on coloured surfaces: luminance contrast as screen readers
// measure it (1:1 to 21:1). Text on any surface of ours aims for 4.5:1.
namespace contrast {

inline constexpr float kTextMinimum = 4.5f;
inline constexpr Color kDarkInk = Color::Hex(0x1f2544);
inline constexpr Color kLightInk = Color(1, 1, 1, 1);

inline float Channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline float Luminance(Color c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
inline float Ratio(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// Dark ink on light colours, white on dark ones: whichever reads better.
inline Color InkOn(Color surface) {
    return Ratio(kDarkInk, surface) >= Ratio(kLightInk, surface) ? kDarkInk : kLightInk;
}
// The surface itself, darkened just enough that its ink reaches the minimum
// (mid-tones such as a bright blue reach it with neither ink).
inline Color LegibleSurface(Color surface, float minimum = kTextMinimum) {
    Color c = surface;
    for (int i = 0; i < 40 && Ratio(InkOn(c), c) < minimum; ++i) c = {c.r * 0.96f, c.g * 0.96f, c.b * 0.96f, c.a};
    return c;
}

}  // namespace contrast
}  // namespace tw
