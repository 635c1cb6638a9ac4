/*
 * Reduces a screen size to a small ratio by trying denominators in turn. The four public overloads
 * all feed one search as floats, differing in argument form and in whether the result is logged.
 */
#include "platform/AspectRatioScript.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Log.h"

namespace {

// Rounds halves to even, as the ratio test expects.
double RoundHalfEven(double v) { return std::nearbyint(v); }

tw::Vec2 Compute(float width, float height, bool debug) {
    const float f = width / height;
    float b = f;
    int a = 1;
    double r = 0;
    // The first multiple of width/height that equals a whole number once rounded to two decimals
    // wins, so near misses under about 0.005 count. For 1080x1920, 0.5625 * 16 gives 9.00 and the
    // result is (9, 16).
    for (a = 1; a <= 10000; ++a) {
        b = f * float(a);
        r = RoundHalfEven(double(b) * 100.0) / 100.0;
        const double n = RoundHalfEven(double(b));
        if (r == n) break;
    }
    if (debug) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "Aspect ratio is %g:%d (Resolution: %gx%g)", double(b), a, double(width), double(height));
        tw::Log::Write(buf);
    }
    return {float(r), float(a)};
}

}  // namespace

tw::Vec2 AspectRatioScript::GetAspectRatio(int x, int y) { return Compute(float(x), float(y), false); }
tw::Vec2 AspectRatioScript::GetAspectRatio(tw::Vec2 xy) { return Compute(xy.x, xy.y, false); }
tw::Vec2 AspectRatioScript::GetAspectRatio(int x, int y, bool debug) { return Compute(float(x), float(y), debug); }
tw::Vec2 AspectRatioScript::GetAspectRatio(tw::Vec2 xy, bool debug) { return Compute(xy.x, xy.y, debug); }
