/*
 * Small value types for positions, colours and 2D affine transforms, with their arithmetic. Affine
 * multiplies a column vector, so in A * B the transform B acts first. TRS builds one from its
 * parts, Inverse undoes it, and ScaleX, ScaleY and AngleDeg read the parts back from the matrix
 * columns.
 */
#pragma once
#include <cmath>

namespace tw {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az = 0) : x(ax), y(ay), z(az) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
};

// t is not clamped: 1.5 lands half the distance beyond b.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Vectors count as equal when every component differs by less than 1e-5,
// the tolerance panel-state tests rely on.
inline bool NearlyEqual(Vec3 a, Vec3 b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa = 1) : r(ar), g(ag), b(ab), a(aa) {}
    // Takes 0xRRGGBB and ignores higher bits: 0xFF8000 gives r = 1, g = 128 / 255 and b = 0.
    static constexpr Color Hex(unsigned rgb, float alpha = 1) {
        return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, alpha};
    }
    constexpr bool operator==(const Color&) const = default;
};

// 2D affine transform: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Scales first, then rotates, then moves: with s = (2, 1), 90 degrees and t = (5, 0), the
    // point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    static Affine TRS(Vec2 t, float rotDeg, Vec2 s) {
        const float r = rotDeg * 3.14159265358979f / 180.f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine Inverse() const {
        const float det = a * d - b * c;
        // A transform flattened by a zero scale has no inverse; the all-zero result sends every
        // point to (0, 0) instead of dividing by zero.
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float id = 1.f / det;
        Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // The length of the transformed x axis, so the sign of a mirrored scale is lost.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    float AngleDeg() const { return std::atan2(b, a) * 180.f / 3.14159265358979f; }
};

}  // namespace tw
