// The browser's frame loop: the page asks for frames (requestAnimationFrame) and
// each runs one engine frame on the canvas. Stored data is written back to the
// browser's storage after every frame that changed it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/BrowserStorage.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Window.h"
#include "services/DataFiles.h"

namespace {

struct BrowserLoop {
    App* app = nullptr;
    std::unique_ptr<tw::Window> window;
    bool driverMode = false;
    // With the driver, stepped frames draw nothing; the page's own frames
    // show the state through this renderer.
    std::unique_ptr<tw::Renderer> shown;
    double lastMs = 0;
    uint64_t savedWrites = 0;
    // A measurement in driver mode: the clock runs in real time for a while and
    // each frame's work (the update and the drawing) is timed.
    bool realTime = false;
    int frames = 0;
    double workMs = 0, workMaxMs = 0;
};
BrowserLoop g_loop;

void SaveIfChanged() {
    const uint64_t writes = tw::DataWriteCount();
    if (writes != g_loop.savedWrites) {
        g_loop.savedWrites = writes;
        tw::BrowserStorage::Persist();
    }
}

double FrameDt() {
    const double now = emscripten_get_now();
    double dt = (now - g_loop.lastMs) / 1000.0;
    g_loop.lastMs = now;
    if (dt > 0.1) dt = 0.1;  // a hidden tab must not jump the timeline
    if (dt <= 0) dt = 1.0 / 60.0;
    return dt;
}

void OneFrame(void*) {
    tw::Engine& e = g_loop.app->engine();
    if (g_loop.driverMode && g_loop.realTime) {
        const double started = emscripten_get_now();
        e.Frame(FrameDt());
        if (g_loop.shown) e.Draw(*g_loop.shown);
        const double ms = emscripten_get_now() - started;
        ++g_loop.frames;
        g_loop.workMs += ms;
        if (ms > g_loop.workMaxMs) g_loop.workMaxMs = ms;
    } else if (g_loop.driverMode) {
        // The clock belongs to the driver: only show what it has stepped to.
        if (g_loop.shown) e.Draw(*g_loop.shown);
    } else {
        g_loop.window->PumpEvents();
        e.Frame(FrameDt());
    }
    SaveIfChanged();
}

EM_BOOL OnResize(int, const EmscriptenUiEvent* ui, void*) {
    if (g_loop.window && ui) g_loop.window->Resize(ui->windowInnerWidth, ui->windowInnerHeight);
    return EM_TRUE;
}

}  // namespace

void App::RunBrowser(bool driverMode) {
    tw::Engine& e = *engine_;
    const int w = options_.screenWidth > 0 ? options_.screenWidth : 390;
    const int h = options_.screenHeight > 0 ? options_.screenHeight : 844;
    std::string error;
    g_loop.app = this;
    g_loop.driverMode = driverMode;
    g_loop.window = tw::Window::Open(e, w, h, &error);
    if (!g_loop.window) {
        tw::Log::Write("browser: " + error);
        return;
    }
    if (driverMode) g_loop.shown = e.TakeRenderer();
    g_loop.lastMs = emscripten_get_now();
    g_loop.savedWrites = tw::DataWriteCount();
    tw::BrowserStorage::Persist();  // the first start's fresh store
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
    emscripten_set_main_loop_arg(OneFrame, nullptr, 0, 0);
}

// Driver mode only: `on` lets the clock run in real time (a measurement of the
// frame loop); turning it off answers the frames run meanwhile and their work.
std::string BrowserRealTime(bool on) {
    std::string answer;
    if (!on && g_loop.realTime) {
        char buf[160];
        std::snprintf(buf, sizeof buf, R"({"frames":%d,"workMeanMs":%.3f,"workMaxMs":%.3f})", g_loop.frames,
                      g_loop.frames ? g_loop.workMs / g_loop.frames : 0.0, g_loop.workMaxMs);
        answer = buf;
    }
    if (on) {
        g_loop.frames = 0;
        g_loop.workMs = g_loop.workMaxMs = 0;
        g_loop.lastMs = emscripten_get_now();
    }
    g_loop.realTime = on && g_loop.driverMode;
    return answer.empty() ? "{}" : answer;
}
