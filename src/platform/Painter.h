#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"

namespace tw {

// A small anti-aliased painter for pictures drawn at start-up (panels, tokens,
// boards, icons), so the game ships no binary art. Coordinates are pixels with
// the origin at the top-left; colours are straight alpha, blended source-over.
class Painter {
public:
    Painter(int width, int height);

    int width() const { return img_->width; }
    int height() const { return img_->height; }

    void Clear(Color c);
    // `soft` widens the edge (pixels) for shadows and glows.
    void FillRoundRect(float x, float y, float w, float h, float radius, Color c, float soft = 1.f);
    void StrokeRoundRect(float x, float y, float w, float h, float radius, float lineWidth, Color c);
    void GradientRoundRect(float x, float y, float w, float h, float radius, Color top, Color bottom);
    void FillCircle(float cx, float cy, float r, Color c, float soft = 1.f);
    void StrokeCircle(float cx, float cy, float r, float lineWidth, Color c);
    void RadialGradientCircle(float cx, float cy, float r, Color inner, Color outer);
    void Line(float x0, float y0, float x1, float y1, float lineWidth, Color c);
    void FillPolygon(const std::vector<Vec2>& points, Color c);
    // A regular star with `points` tips.
    void FillStar(float cx, float cy, float outerR, float innerR, int points, Color c, float rotationDeg = -90);

    Picture Done();
    std::shared_ptr<Image> image() const { return img_; }

private:
    void Blend(int x, int y, Color c, float coverage);
    template <class Dist>
    void Shape(float x0, float y0, float x1, float y1, Color c, float soft, Dist dist);
    std::shared_ptr<Image> img_;
};

// Named pictures made once and shared.
class Art {
public:
    static Picture Get(const std::string& key, const std::function<Picture()>& make);
    static void Clear();

    // Common pictures of the game's look.
    static Picture White();                   // a 4x4 white square, tinted by colour
    static Picture RoundRect(int w, int h, int radius, bool shadow = false);  // white, tintable
    static Picture Circle(int diameter);      // white disc, tintable
    static Picture Ring(int diameter, int lineWidth);
};

}  // namespace tw
