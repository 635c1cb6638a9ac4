#pragma once
#include <string>

#include "platform/Image.h"
#include "platform/Math.h"

namespace tw {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, origin top-left
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

enum class FillMode { None, Horizontal, Vertical };

struct DrawQuad {
    Picture picture;          // null: a plain rectangle of `color`
    Vec2 center;              // pixels
    Vec2 size;                // pixels
    float angleDeg = 0;       // clockwise on screen
    Color color;
    FillMode fill = FillMode::None;
    float fillAmount = 1;     // 0..1, from the left (horizontal) or bottom (vertical)
};

enum class TextAlign { Left, Center, Right };

struct DrawText {
    std::string text;
    Vec2 center;              // pixels
    Vec2 box;                 // pixels
    float fontPx = 16;
    bool bold = false;
    Color color;
    TextAlign align = TextAlign::Center;
    bool shrinkToFit = true;  // shrink, then cut with an ellipsis, to stay inside the box
    bool wrap = false;        // break into lines at the box width
    float angleDeg = 0;
};

// The drawing seam: the engine turns a scene into these calls; an SDL2 backend
// draws them and a headless one ignores them.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Begin(int width, int height, Color clear) = 0;
    virtual void Quad(const DrawQuad& q) = 0;
    virtual void Text(const DrawText& t) = 0;
    virtual void Rect(const ScreenRect& r, Color c) = 0;
    virtual void SetClip(const ScreenRect* clip) = 0;  // nullptr: no clip
    virtual void End() = 0;
    virtual bool draws() const { return true; }
};

class HeadlessRenderer : public Renderer {
public:
    void Begin(int, int, Color) override {}
    void Quad(const DrawQuad&) override {}
    void Text(const DrawText&) override {}
    void Rect(const ScreenRect&, Color) override {}
    void SetClip(const ScreenRect*) override {}
    void End() override {}
    bool draws() const override { return false; }
};

}  // namespace tw
