/*
 * Draws shapes into an RGBA image. Most shapes are given as a signed distance, negative inside,
 * which becomes a coverage from 0 to 1 at each pixel centre; polygons and stars count sample
 * points inside their outline instead. Both ways end in Blend, which lays the colour over what is
 * already there, so later calls cover earlier ones. Art keeps pictures in one shared map under a
 * text key and passes the drawing code to Image::Deferred.
 */
#include "platform/Painter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tw {

namespace {

// Signed distance to a rounded rectangle with half sizes hw and hh. It measures to the box shrunk
// by r, then subtracts r, which rounds the corners. With hw = hh = 10 and r = 4, a point 12 to the
// right of the centre has qx = 6 and qy = -6, so the result is 6 - 4 = 2 pixels outside.
float RoundRectDist(float px, float py, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(px - cx) - (hw - r);
    const float qy = std::fabs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Distance to the nearest point of the segment. Clamping t to its ends gives lines round caps, and
// a segment of no length counts as a point.
float SegmentDist(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
    t = std::clamp(t, 0.f, 1.f);
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Painter::Painter(int width, int height) : img_(Image::Create(width, height)) {}

void Painter::Clear(Color c) {
    for (int y = 0; y < img_->height; ++y)
        for (int x = 0; x < img_->width; ++x) {
            uint8_t* p = img_->Pixel(x, y);
            p[0] = uint8_t(c.r * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.b * 255), p[3] = uint8_t(c.a * 255);
        }
}

// Pixels outside the image are ignored, so callers need not clip exactly. The colours are weighted
// by alpha and divided by the resulting alpha oa, because the image holds straight alpha:
// half-transparent white over opaque black gives oa = 1 and a channel of 128, while over a clear
// pixel the source colour stays whole.
void Painter::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= img_->width || y >= img_->height) return;
    const float sa = std::clamp(c.a * coverage, 0.f, 1.f);
    if (sa <= 0) return;
    uint8_t* p = img_->Pixel(x, y);
    const float da = float(p[3]) / 255.f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto mix = [&](float s, uint8_t d) { return uint8_t(std::clamp((s * sa + float(d) / 255.f * da * (1 - sa)) / oa, 0.f, 1.f) * 255.f + 0.5f); };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = uint8_t(oa * 255.f + 0.5f);
}

// Runs dist over the pixel centres of the box, widened so that the soft edge is not cut off. dist
// must return a signed distance in pixels, and soft must be above 0 because it divides.
template <class Dist>
void Painter::Shape(float x0, float y0, float x1, float y1, Color c, float soft, Dist dist) {
    const int ix0 = std::max(0, int(std::floor(x0 - soft - 1))), iy0 = std::max(0, int(std::floor(y0 - soft - 1)));
    const int ix1 = std::min(img_->width - 1, int(std::ceil(x1 + soft + 1)));
    const int iy1 = std::min(img_->height - 1, int(std::ceil(y1 + soft + 1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            const float d = dist(float(x) + 0.5f, float(y) + 0.5f);
            // The ramp is centred on the edge: with soft = 4, coverage is 1 at d = -2, 0.5 at d =
            // 0 and 0 at d = 2.
            const float cov = std::clamp(0.5f - d / soft, 0.f, 1.f);
            if (cov > 0) Blend(x, y, c, cov);
        }
}

void Painter::FillRoundRect(float x, float y, float w, float h, float radius, Color c, float soft) {
    // A radius beyond half the shorter side would turn the shrunken box of RoundRectDist inside
    // out; a 40 by 10 shape asked for 20 gets 5.
    const float r = std::min({radius, w * 0.5f, h * 0.5f});
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    Shape(x, y, x + w, y + h, c, std::max(soft, 0.5f),
          [&](float px, float py) { return RoundRectDist(px, py, cx, cy, w * 0.5f, h * 0.5f, r); });
}

void Painter::StrokeRoundRect(float x, float y, float w, float h, float radius, float lineWidth, Color c) {
    const float r = std::min({radius, w * 0.5f, h * 0.5f});
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    Shape(x, y, x + w, y + h, c, 1.f, [&](float px, float py) {
        // The centre line is inset by half the line width, so the stroke stays within the
        // rectangle: a width of 4 covers the outermost 4 pixels. Taking the absolute distance
        // makes both sides of that line count alike.
        return std::fabs(RoundRectDist(px, py, cx, cy, w * 0.5f - lineWidth * 0.5f, h * 0.5f - lineWidth * 0.5f,
                                       std::max(0.f, r - lineWidth * 0.5f))) - lineWidth * 0.5f;
    });
}

void Painter::GradientRoundRect(float x, float y, float w, float h, float radius, Color top, Color bottom) {
    const float r = std::min({radius, w * 0.5f, h * 0.5f});
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const int ix0 = std::max(0, int(x) - 1), iy0 = std::max(0, int(y) - 1);
    const int ix1 = std::min(img_->width - 1, int(x + w) + 1), iy1 = std::min(img_->height - 1, int(y + h) + 1);
    for (int py = iy0; py <= iy1; ++py) {
        // Colour is taken at the row's centre. The clamp keeps edge rows outside the shape at the
        // end colours, and the lower bound of 1 avoids dividing by a zero height.
        const float t = std::clamp((float(py) + 0.5f - y) / std::max(1.f, h), 0.f, 1.f);
        const Color c{Lerp(top.r, bottom.r, t), Lerp(top.g, bottom.g, t), Lerp(top.b, bottom.b, t), Lerp(top.a, bottom.a, t)};
        for (int px = ix0; px <= ix1; ++px) {
            const float d = RoundRectDist(float(px) + 0.5f, float(py) + 0.5f, cx, cy, w * 0.5f, h * 0.5f, r);
            const float cov = std::clamp(0.5f - d, 0.f, 1.f);
            if (cov > 0) Blend(px, py, c, cov);
        }
    }
}

void Painter::FillCircle(float cx, float cy, float r, Color c, float soft) {
    Shape(cx - r, cy - r, cx + r, cy + r, c, std::max(soft, 0.5f), [&](float px, float py) {
        return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
    });
}

// The line straddles r, reaching half its width to either side, unlike StrokeRoundRect, which
// stays inside its outline.
void Painter::StrokeCircle(float cx, float cy, float r, float lineWidth, Color c) {
    Shape(cx - r - lineWidth, cy - r - lineWidth, cx + r + lineWidth, cy + r + lineWidth, c, 1.f, [&](float px, float py) {
        return std::fabs(std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r) - lineWidth * 0.5f;
    });
}

void Painter::RadialGradientCircle(float cx, float cy, float r, Color inner, Color outer) {
    const int ix0 = std::max(0, int(cx - r) - 1), iy0 = std::max(0, int(cy - r) - 1);
    const int ix1 = std::min(img_->width - 1, int(cx + r) + 1), iy1 = std::min(img_->height - 1, int(cy + r) + 1);
    for (int py = iy0; py <= iy1; ++py)
        for (int px = ix0; px <= ix1; ++px) {
            const float dx = float(px) + 0.5f - cx, dy = float(py) + 0.5f - cy;
            const float dist = std::sqrt(dx * dx + dy * dy);
            const float cov = std::clamp(0.5f - (dist - r), 0.f, 1.f);
            if (cov <= 0) continue;
            // 0 at the centre and 1 at the rim; smoothed pixels just past r keep the outer colour.
            const float t = std::clamp(dist / r, 0.f, 1.f);
            Blend(px, py, {Lerp(inner.r, outer.r, t), Lerp(inner.g, outer.g, t), Lerp(inner.b, outer.b, t), Lerp(inner.a, outer.a, t)}, cov);
        }
}

void Painter::Line(float x0, float y0, float x1, float y1, float lineWidth, Color c) {
    const float hw = lineWidth * 0.5f;
    Shape(std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw, std::max(y0, y1) + hw, c, 1.f,
          [&](float px, float py) { return SegmentDist(px, py, x0, y0, x1, y1) - hw; });
}

void Painter::FillPolygon(const std::vector<Vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    float minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (auto& p : pts) minx = std::min(minx, p.x), maxx = std::max(maxx, p.x), miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    const int ix0 = std::max(0, int(minx)), iy0 = std::max(0, int(miny));
    const int ix1 = std::min(img_->width - 1, int(maxx) + 1), iy1 = std::min(img_->height - 1, int(maxy) + 1);
    // Even-odd test: each edge crossed to the right of the point flips the answer, so areas the
    // outline covers twice stay empty. The first condition also guards the division, since it
    // holds only when the two y values differ.
    auto inside = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if (((pts[i].y > y) != (pts[j].y > y)) &&
                (x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x))
                in = !in;
        }
        return in;
    };
    constexpr int kSub = 4;  // 4x4 samples per pixel
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    if (inside(float(x) + (float(sx) + 0.5f) / kSub, float(y) + (float(sy) + 0.5f) / kSub)) ++hits;
            // Coverage is the share of the 16 samples inside, so 4 hits give 0.25.
            if (hits) Blend(x, y, c, float(hits) / (kSub * kSub));
        }
}

// Corners alternate between the outer and inner radius, 180 / points degrees apart: 5 tips make 10
// corners at 36 degree steps. As y grows downwards, a rotation of -90 puts the first tip on top.
// Fewer than 2 tips leave too few corners for FillPolygon, so nothing is drawn.
void Painter::FillStar(float cx, float cy, float outerR, float innerR, int points, Color c, float rotationDeg) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (rotationDeg + float(i) * 180.f / float(points)) * 3.14159265f / 180.f;
        const float r = (i % 2 == 0) ? outerR : innerR;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    FillPolygon(pts, c);
}

Picture Painter::Done() { return img_; }

// ---------------------------------------------------------------- Art

namespace {
std::map<std::string, Picture>& ArtCache() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::map<std::string, Picture> m;
    return m;
}
}  // namespace

// The key alone decides: for a known key, make is ignored. A key must therefore name everything
// that changes the picture, such as its size, radius and shadow.
Picture Art::Get(const std::string& key, const std::function<Picture()>& make) {
    auto& m = ArtCache();
    auto it = m.find(key);
    if (it != m.end()) return it->second;
    Picture p = Image::Deferred(make);
    m[key] = p;
    return p;
}

void Art::Clear() { ArtCache().clear(); }

Picture Art::White() {
    return Get("white", [] {
        Painter p(4, 4);
        p.Clear({1, 1, 1, 1});
        return p.Done();
    });
}

Picture Art::RoundRect(int w, int h, int radius, bool shadow) {
    return Get("rr:" + std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(radius) + (shadow ? "s" : ""), [=] {
        // Room for the shadow on every side: a radius of 20 gives pad = 10, so a 100 by 50 shape
        // fills a 120 by 70 picture. The shadow sits pad / 2 lower and its blur reaches pad / 2
        // further, ending exactly at the bottom edge.
        const int pad = shadow ? std::max(4, radius / 2) : 0;
        Painter p(w + pad * 2, h + pad * 2);
        if (shadow) p.FillRoundRect(float(pad), float(pad) + float(pad) * 0.5f, float(w), float(h), float(radius), {0, 0, 0, 0.35f}, float(pad));
        p.FillRoundRect(float(pad), float(pad), float(w), float(h), float(radius), {1, 1, 1, 1});
        return p.Done();
    });
}

Picture Art::Circle(int d) {
    return Get("circle:" + std::to_string(d), [=] {
        Painter p(d, d);
        // One pixel less than half the size leaves room for the smoothed rim inside the picture.
        p.FillCircle(float(d) * 0.5f, float(d) * 0.5f, float(d) * 0.5f - 1, {1, 1, 1, 1});
        return p.Done();
    });
}

Picture Art::Ring(int d, int lw) {
    return Get("ring:" + std::to_string(d) + ":" + std::to_string(lw), [=] {
        Painter p(d, d);
        // Puts the outer edge one pixel inside the picture: d = 64 and lw = 4 give a radius of 29,
        // and the line ends at 31.
        p.StrokeCircle(float(d) * 0.5f, float(d) * 0.5f, float(d) * 0.5f - float(lw) * 0.5f - 1, float(lw), {1, 1, 1, 1});
        return p.Done();
    });
}

}  // namespace tw
