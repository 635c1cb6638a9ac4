// The browser's frame loop: the page asks for frames (requestAnimationFrame) and
// each runs one engine frame on the canvas. Stored data is written back to the
// browser's storage after every frame that changed it.
#include <emscripten.h>
#include <emscripten/html5.h>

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
};
BrowserLoop g_loop;

void SaveIfChanged() {
    const uint64_t writes = tw::DataWriteCount();
    if (writes != g_loop.savedWrites) {
        g_loop.savedWrites = writes;
        tw::BrowserStorage::Persist();
    }
}

void OneFrame(void*) {
    tw::Engine& e = g_loop.app->engine();
    if (g_loop.driverMode) {
        // The clock belongs to the driver: only show what it has stepped to.
        if (g_loop.shown) e.Draw(*g_loop.shown);
    } else {
        g_loop.window->PumpEvents();
        const double now = emscripten_get_now();
        double dt = (now - g_loop.lastMs) / 1000.0;
        g_loop.lastMs = now;
        if (dt > 0.1) dt = 0.1;  // a hidden tab must not jump the timeline
        if (dt <= 0) dt = 1.0 / 60.0;
        e.Frame(dt);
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
