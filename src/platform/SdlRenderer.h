#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace tw {

// SDL2 drawing backend: a window's renderer, or a software renderer on an
// offscreen surface (screenshots and benchmarks; no display needed).
class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
    // Wraps the renderer of an existing SDL_Window (passed as void* so callers need no SDL header).
    static std::unique_ptr<SdlRenderer> CreateForWindow(void* sdlWindow);

    void Begin(int width, int height, Color clear) override;
    void Quad(const DrawQuad& q) override;
    void Text(const DrawText& t) override;
    void Rect(const ScreenRect& r, Color c) override;
    void SetClip(const ScreenRect* clip) override;
    void End() override;
    // Keeps the last picture and redraws only the areas where the new list differs
    // from the last one; pixels come out as a whole redraw would draw them.
    void DrawFrame(const DrawList& list) override;
    void Invalidate() override;

    // What the last frames cost: whole redraws, partial ones, and the share of the
    // screen the last frame redrew (0 when it drew nothing).
    struct Stats {
        long long wholeFrames = 0;
        long long partialFrames = 0;
        double lastRedrawnShare = 0;
    };
    const Stats& stats() const { return stats_; }

    // Writes what was last drawn to a PNG file.
    bool SavePng(const std::string& path, std::string* error = nullptr);
    // What was last drawn, as RGBA rows top to bottom (empty when it cannot be read).
    std::vector<uint8_t> ReadPixels(int* width, int* height);
    // Resizes the offscreen target.
    void ResizeOffscreen(int width, int height);

    struct Impl;

private:
    SdlRenderer();
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

// Initialises SDL's font and picture libraries once; false (with a log line) when unavailable.
bool EnsureSdlMediaLibraries();

}  // namespace tw
