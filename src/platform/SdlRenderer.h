#pragma once
#include <memory>
#include <string>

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

    // Writes what was last drawn to a PNG file.
    bool SavePng(const std::string& path, std::string* error = nullptr);
    // Resizes the offscreen target.
    void ResizeOffscreen(int width, int height);

    struct Impl;

private:
    SdlRenderer();
    std::unique_ptr<Impl> impl_;
};

// Initialises SDL's font and picture libraries once; false (with a log line) when unavailable.
bool EnsureSdlMediaLibraries();

}  // namespace tw
