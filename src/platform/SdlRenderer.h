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
    // from the last one; pixels come out as a whole redraw would draw them. The
    // calls at the bottom of the list that have stayed the same for a while are kept
    // as a layer of their own: a changed area is copied from it and only the calls
    // above are drawn again.
    void DrawFrame(const DrawList& list) override;
    // Forgets the kept picture and the layer.
    void Invalidate() override;
    // Without the layer, changed areas are drawn again from the bottom (the plain path).
    void SetLayers(bool on);
    // How many frames a call must stay the same before the layer takes it in.
    void SetLayerSettleFrames(int frames);
    // Turned pictures and texts drawn by SDL's turned copy (false) or by our own
    // sampling straight into the target (true, the default).
    void SetOwnTurnedDrawing(bool on);

    // What the last frames cost: whole redraws (or areas as large, composed at
    // once), partial ones, and the share of the screen the last frame redrew (0 when
    // it drew nothing); how often the layer was drawn again and how much of it
    // last time; how many of the last list's commands (from the first) it holds.
    struct Stats {
        long long wholeFrames = 0;
        long long partialFrames = 0;
        double lastRedrawnShare = 0;
        long long layerFrames = 0;
        double lastLayerShare = 0;
        size_t layerCommands = 0;
    };
    const Stats& stats() const { return stats_; }
    // The layer's pixels as RGBA rows (empty when there is none).
    std::vector<uint8_t> ReadLayerPixels(int* width, int* height);

    // Writes what was last drawn to a PNG file.
    bool SavePng(const std::string& path, std::string* error = nullptr);
    // What was last drawn, as RGBA rows top to bottom (empty when it cannot be read).
    std::vector<uint8_t> ReadPixels(int* width, int* height);
    // Resizes the offscreen target.
    void ResizeOffscreen(int width, int height);

    struct Impl;

private:
    // A whole frame: the target cleared where no opaque fill lands, then every call.
    void DrawWhole(const DrawList& list);
    SdlRenderer();
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

// Initialises SDL's font and picture libraries once; false (with a log line) when unavailable.
bool EnsureSdlMediaLibraries();

}  // namespace tw
