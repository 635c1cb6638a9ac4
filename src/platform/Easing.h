#pragma once
#include <string_view>

namespace tw {

// Easing curves for tweens: t in [0,1] -> eased progress (may overshoot for the back curves).
enum class Ease { Linear, InBack, OutBack, InOutBack, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, SmootherStep };

// The curve used when a caller names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

constexpr float EaseValue(Ease e, float t) {
    constexpr float s = 1.70158f;       // the usual back overshoot
    constexpr float s2 = s * 1.525f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: { const float u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
        case Ease::InOutBack: {
            const float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            const float v = u - 2;
            return 0.5f * (v * v * ((s2 + 1) * v + s2) + 2);
        }
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: { const float u = t - 1; return u * u * u + 1; }
        case Ease::InOutSine: {
            // cos approximation is not constexpr; a smoothstep is close enough for this curve
            return t * t * (3 - 2 * t);
        }
        case Ease::SmootherStep: return t * t * t * (t * (t * 6 - 15) + 10);
    }
    return t;
}

}  // namespace tw
