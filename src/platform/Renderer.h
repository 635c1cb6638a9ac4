#pragma once
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"

namespace tw {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, origin top-left
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool operator==(const ScreenRect&) const = default;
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
    bool operator==(const DrawQuad& o) const {
        return picture.get() == o.picture.get() && center == o.center && size == o.size && angleDeg == o.angleDeg &&
               color == o.color && fill == o.fill && fillAmount == o.fillAmount;
    }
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
    bool operator==(const DrawText&) const = default;
};

// One frame as a list of drawing calls. Two equal lists give the same picture, so a
// frame equal to the last one shown need not be drawn at all, and a renderer that
// keeps its last picture can redraw only where two lists differ.
struct DrawCommand {
    enum class Kind : unsigned char { Quad, Text, Rect, Clip };
    Kind kind = Kind::Rect;
    bool clipOn = false;  // Clip: a clip is set (else cleared)
    ScreenRect rect;      // Rect: the area; Clip: the clip
    Color color;          // Rect
    DrawQuad quad;
    DrawText text;
    bool operator==(const DrawCommand& o) const {
        if (kind != o.kind) return false;
        switch (kind) {
            case Kind::Quad: return quad == o.quad;
            case Kind::Text: return text == o.text;
            case Kind::Rect: return rect == o.rect && color == o.color;
            case Kind::Clip: return clipOn == o.clipOn && (!clipOn || rect == o.rect);
        }
        return false;
    }
};

struct DrawList {
    int width = 0, height = 0;
    Color clear;
    std::vector<DrawCommand> commands;
    bool operator==(const DrawList&) const = default;
    void Clear() { width = height = 0; commands.clear(); }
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
    // A whole frame. The default plays the list through the calls above; a renderer
    // that keeps its last picture may redraw only what changed.
    virtual void DrawFrame(const DrawList& list);
    // Forgets the kept picture (the window was covered, the target was lost):
    // the next frame is drawn whole.
    virtual void Invalidate() {}
};

// Records the calls into a list instead of drawing them.
class DrawListRecorder : public Renderer {
public:
    explicit DrawListRecorder(DrawList& list) : list_(list) {}
    void Begin(int width, int height, Color clear) override;
    void Quad(const DrawQuad& q) override;
    void Text(const DrawText& t) override;
    void Rect(const ScreenRect& r, Color c) override;
    void SetClip(const ScreenRect* clip) override;
    void End() override {}

private:
    DrawList& list_;
    bool clipOn_ = false;
    ScreenRect clip_;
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
    void DrawFrame(const DrawList&) override {}
};

}  // namespace tw
