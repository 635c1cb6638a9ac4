#pragma once
// A renderer that draws nothing and counts the frames that reach it.
#include "platform/Renderer.h"

namespace testing_support {

struct CountingRenderer : tw::Renderer {
    int* frames;
    explicit CountingRenderer(int* f) : frames(f) {}
    void Begin(int, int, tw::Color) override { ++*frames; }
    void Quad(const tw::DrawQuad&) override {}
    void Text(const tw::DrawText&) override {}
    void Rect(const tw::ScreenRect&, tw::Color) override {}
    void SetClip(const tw::ScreenRect*) override {}
    void End() override {}
};

}  // namespace testing_support
