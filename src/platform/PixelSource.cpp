#include "platform/PixelSource.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw {

namespace {

// Two 8-bit lanes in each half: (a * (256 - f) + b * f) / 256 on all four channels at once.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const uint32_t ag = (((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// Every channel times k / 256 (k in 0..256).
inline uint32_t Scale(uint32_t p, uint32_t k) {
    const uint32_t rb = (((p & 0x00ff00ffu) * k) >> 8) & 0x00ff00ffu;
    const uint32_t ag = (((p >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u;
    return rb | ag;
}

// One row's pixels from `xs` to `xe` of a turned picture, the sampling point starting
// at (U, V) and moving (DU, DV) per pixel (16.16 fixed point). Kept apart with every
// value in its own variable, so the loop keeps them all in registers.
void TurnedRow(uint32_t* __restrict out, const uint32_t* __restrict src, int sw, int sh, int xs, int xe, int64_t U,
               int64_t V, int64_t DU, int64_t DV, uint32_t am) {
    auto at = [src, sw, sh](int x, int y) -> uint32_t {
        return (unsigned(x) < unsigned(sw) && unsigned(y) < unsigned(sh)) ? src[size_t(y) * size_t(sw) + size_t(x)] : 0u;
    };
#if defined(__SSE2__)
    // The four taps as 16-bit lanes: the rows mixed first, then the columns. The
    // same sums as the plain loop below, a pixel's four channels at once.
    const __m128i zero = _mm_setzero_si128();
    const __m128i amod = _mm_set1_epi16(short(am));
    for (int x = xs; x <= xe; ++x, U += DU, V += DV) {
        const int iu = int(U >> 16), iv = int(V >> 16);
        const int fx = int(uint32_t(U >> 8) & 255u), fy = int(uint32_t(V >> 8) & 255u);
        __m128i top, bot;
        if (unsigned(iu) < unsigned(sw - 1) && unsigned(iv) < unsigned(sh - 1)) {
            const uint32_t* q = src + size_t(iv) * size_t(sw) + size_t(iu);
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
            bot = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + sw));
        } else {
            top = _mm_set_epi32(0, 0, int(at(iu + 1, iv)), int(at(iu, iv)));
            bot = _mm_set_epi32(0, 0, int(at(iu + 1, iv + 1)), int(at(iu, iv + 1)));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(top, bot), zero)) == 0xffff) continue;
        top = _mm_unpacklo_epi8(top, zero);
        bot = _mm_unpacklo_epi8(bot, zero);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                                  _mm_mullo_epi16(bot, _mm_set1_epi16(short(fy))));
        v = _mm_srli_epi16(v, 8);
        const short gx = short(256 - fx), hx = short(fx);
        v = _mm_mullo_epi16(v, _mm_set_epi16(hx, hx, hx, hx, gx, gx, gx, gx));
        v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
        if (am != 256) v = _mm_srli_epi16(_mm_mullo_epi16(v, amod), 8);
        // Blended without a branch: at full alpha the target's share rounds to nothing.
        const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), _mm_shufflelo_epi16(v, 0xff));
        __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(out[x])), zero);
        d = _mm_srli_epi16(_mm_mullo_epi16(d, inv), 8);
        out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(v, d), zero)));
    }
#else
    for (int x = xs; x <= xe; ++x, U += DU, V += DV) {
        const int iu = int(U >> 16), iv = int(V >> 16);
        const uint32_t fx = uint32_t(U >> 8) & 255u, fy = uint32_t(V >> 8) & 255u;
        uint32_t p00, p10, p01, p11;
        if (unsigned(iu) < unsigned(sw - 1) && unsigned(iv) < unsigned(sh - 1)) {
            const uint32_t* q = src + size_t(iv) * size_t(sw) + size_t(iu);
            p00 = q[0], p10 = q[1], p01 = q[sw], p11 = q[sw + 1];
        } else {
            p00 = at(iu, iv), p10 = at(iu + 1, iv), p01 = at(iu, iv + 1), p11 = at(iu + 1, iv + 1);
        }
        if ((p00 | p10 | p01 | p11) == 0) continue;
        uint32_t s = Mix(Mix(p00, p01, fy), Mix(p10, p11, fy), fx);
        if (am != 256) s = Scale(s, am);
        const uint32_t sa = s >> 24;
        if (sa == 0) continue;
        if (sa == 255) {
            out[x] = s;
            continue;
        }
        out[x] = s + Scale(out[x], 256 - sa);
    }
#endif
}

}  // namespace

PixelSource PixelSource::FromRgba(const uint8_t* rgba, int width, int height, int pitchBytes, bool redHigh) {
    PixelSource s;
    if (!rgba || width <= 0 || height <= 0) return s;
    s.w_ = width;
    s.h_ = height;
    s.px_.resize(size_t(width) * size_t(height));
    const float cx = float(width) * 0.5f, cy = float(height) * 0.5f;
    float reach2 = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(pitchBytes);
        uint32_t* out = s.px_.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint32_t a = row[x * 4 + 3];
            if (a == 0) {
                out[x] = 0;
                continue;
            }
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            const uint32_t r = pre(row[x * 4]), g = pre(row[x * 4 + 1]), b = pre(row[x * 4 + 2]);
            out[x] = a << 24 | (redHigh ? (r << 16 | g << 8 | b) : (b << 16 | g << 8 | r));
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            reach2 = std::max(reach2, dx * dx + dy * dy);
        }
    }
    s.reach_ = std::sqrt(reach2) + 0.75f;
    s.rowRuns_.reserve(size_t(height) + 1);
    for (int y = 0; y < height; ++y) {
        s.rowRuns_.push_back(uint32_t(s.runs_.size()));
        const uint32_t* row = s.px_.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width;) {
            while (x < width && row[x] == 0) ++x;
            if (x == width) break;
            const int start = x;
            while (x < width && row[x] != 0) ++x;
            s.runs_.push_back({start, x});
        }
    }
    s.rowRuns_.push_back(uint32_t(s.runs_.size()));
    return s;
}

void PixelSource::DrawTurned(const Target& t, float cx, float cy, float w, float h, float angleDeg, uint8_t alpha) const {
    if (empty() || w <= 0 || h <= 0 || alpha == 0) return;
    const int x0 = std::max(0, t.clipX0), y0 = std::max(0, t.clipY0);
    const int x1 = std::min(t.width, t.clipX1), y1 = std::min(t.height, t.clipY1);
    if (x0 >= x1 || y0 >= y1) return;

    // Screen pixel centre -> source coordinates (pixel centres at whole numbers).
    const double a = double(angleDeg) * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(a), sn = std::sin(a);
    const double kx = double(w_) / double(w), ky = double(h_) / double(h);
    const double dudx = kx * cs, dudy = kx * sn;
    const double dvdx = -ky * sn, dvdy = ky * cs;
    const double uc = double(w_) * 0.5 - 0.5, vc = double(h_) * 0.5 - 0.5;
    constexpr double kOne = 65536.0;
    const int64_t DU = std::llround(dudx * kOne), DV = std::llround(dvdx * kOne);

    // Rows and spans the visible part can reach, with a pixel to spare on each side.
    const double reach = (double(reach_) + 1.5) * std::max(double(w) / double(w_), double(h) / double(h_));
    const int rowLo = std::max(y0, int(std::floor(double(cy) - reach)));
    const int rowHi = std::min(y1 - 1, int(std::ceil(double(cy) + reach)));

    const uint32_t* src = px_.data();
    const int sw = w_, sh = h_;
    // Each row's span and its start in fixed point, from the row's own start, so every
    // pixel's value is the same whatever part of the row a clip leaves.
    struct Span {
        int xs, xe;
        int64_t U0, V0;
    };
    std::vector<Span> spans;
    if (rowHi >= rowLo) spans.resize(size_t(rowHi - rowLo + 1));
    for (int y = rowLo; y <= rowHi; ++y) {
        const double dy = double(y) + 0.5 - double(cy);
        const double half = std::sqrt(std::max(0.0, reach * reach - dy * dy));
        double lo = std::max(double(x0), std::floor(double(cx) - half - 1));
        double hi = std::min(double(x1 - 1), std::ceil(double(cx) + half + 1));
        // Where u and v are inside the picture (a pixel's reach either side).
        const double u0 = uc + dudx * (0.5 - double(cx)) + dudy * dy;
        const double v0 = vc + dvdx * (0.5 - double(cx)) + dvdy * dy;
        auto narrow = [&](double f0, double df, double limit) {
            // Keeps the x where -1 < f0 + x * df < limit.
            if (std::fabs(df) < 1e-12) {
                if (!(f0 > -1 && f0 < limit)) hi = lo - 1;
                return;
            }
            double ea = (-1 - f0) / df, eb = (limit - f0) / df;
            if (ea > eb) std::swap(ea, eb);
            lo = std::max(lo, std::floor(ea));
            hi = std::min(hi, std::ceil(eb));
        };
        narrow(u0, dudx, double(sw));
        narrow(v0, dvdx, double(sh));
        Span& sp = spans[size_t(y - rowLo)];
        sp = {int(lo), int(hi), std::llround(u0 * kOne), std::llround(v0 * kOne)};
    }

    const uint32_t am = uint32_t(alpha) + 1;  // 256 keeps the pixel as it is
    // Drawn in tiles, so the part of the picture a tile reads stays in the cache
    // however the picture is turned.
    constexpr int kTileRows = 4, kTileCols = 256;
    for (int by = rowLo; by <= rowHi; by += kTileRows) {
        const int ey = std::min(rowHi, by + kTileRows - 1);
        int minX = x1, maxX = x0 - 1;
        for (int y = by; y <= ey; ++y) {
            const Span& sp = spans[size_t(y - rowLo)];
            if (sp.xs > sp.xe) continue;
            minX = std::min(minX, sp.xs);
            maxX = std::max(maxX, sp.xe);
        }
        for (int bx = minX; bx <= maxX; bx += kTileCols)
            for (int y = by; y <= ey; ++y) {
                const Span& sp = spans[size_t(y - rowLo)];
                const int xs = std::max(sp.xs, bx), xe = std::min(sp.xe, bx + kTileCols - 1);
                if (xs <= xe)
                    TurnedRow(t.pixels + size_t(y) * size_t(t.pitchPx), src, sw, sh, xs, xe,
                              sp.U0 + int64_t(xs) * DU, sp.V0 + int64_t(xs) * DV, DU, DV, am);
            }
    }
}

void PixelSource::DrawAt(const Target& t, int x, int y, uint8_t alpha) const {
    if (empty() || alpha == 0) return;
    const int x0 = std::max({0, t.clipX0, x}), y0 = std::max({0, t.clipY0, y});
    const int x1 = std::min({t.width, t.clipX1, x + w_}), y1 = std::min({t.height, t.clipY1, y + h_});
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t am = uint32_t(alpha) + 1;
    // Source columns of the clipped area.
    const int u0 = x0 - x, u1 = x1 - x;
    for (int row = y0; row < y1; ++row) {
        const int v = row - y;
        const uint32_t* srcRow = px_.data() + size_t(v) * size_t(w_);
        uint32_t* outRow = t.pixels + size_t(row) * size_t(t.pitchPx);
        for (uint32_t r = rowRuns_[size_t(v)], re = rowRuns_[size_t(v) + 1]; r < re; ++r) {
            const int a = std::max(runs_[r].start, u0), b = std::min(runs_[r].end, u1);
            if (a >= b) continue;
            const uint32_t* in = srcRow + a;
            uint32_t* out = outRow + (x + a);
            int n = b - a;
#if defined(__SSE2__)
            // Four pixels at a time, the same sums as the plain loop below: with the
            // colours premultiplied, s + out * (256 - sa) / 256 keeps an opaque pixel
            // and leaves the target as it is under a clear one.
            const __m128i zero = _mm_setzero_si128();
            const __m128i amod = _mm_set1_epi16(short(am));
            const __m128i full = _mm_set1_epi16(256);
            for (; n >= 4; n -= 4, in += 4, out += 4) {
                const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
                __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
                if (am != 256) {
                    slo = _mm_srli_epi16(_mm_mullo_epi16(slo, amod), 8);
                    shi = _mm_srli_epi16(_mm_mullo_epi16(shi, amod), 8);
                }
                const __m128i ilo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff));
                const __m128i ihi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff));
                const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
                const __m128i dlo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ilo), 8);
                const __m128i dhi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), ihi), 8);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_packus_epi16(_mm_add_epi16(slo, dlo), _mm_add_epi16(shi, dhi)));
            }
#endif
            for (; n > 0; --n, ++in, ++out) {
                uint32_t s = *in;
                if (am != 256) s = Scale(s, am);
                const uint32_t sa = s >> 24;
                if (sa == 255) *out = s;
                else if (sa != 0) *out = s + Scale(*out, 256 - sa);
            }
        }
    }
}

}  // namespace tw
