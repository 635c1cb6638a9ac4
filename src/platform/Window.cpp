/*
 * Connects an SDL window to the engine in both directions. Open creates the window, gives the
 * engine a renderer that draws into it and records the drawing size in the engine's device; the
 * destructor undoes this in reverse. PumpEvents turns SDL events into queued input, redraw
 * requests or a quit, converting pointer positions to drawing pixels on the way. The engine is
 * held by plain pointer and must outlive the window.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/SdlRenderer.h"

namespace tw {

struct Window::Impl {
    Engine* engine = nullptr;
    SDL_Window* window = nullptr;
    int width = 0;
    int height = 0;

    void ReadOutputSize() {
        // Drawing pixels are the window's own pixels, which the renderer draws into.
        int ow = width, oh = height;
        // Without a surface, the size last asked for stands in. SDL replaces the surface when the
        // window changes size, so it is fetched anew on each call and not kept.
        if (SDL_Surface* s = SDL_GetWindowSurface(window)) {
            ow = s->w;
            oh = s->h;
        }
        engine->device.screenWidth = ow;
        engine->device.screenHeight = oh;
    }
    // Window coordinates to drawing pixels (they differ on high-density screens).
    Vec2 ToPixels(int x, int y) const {
        // With a window of 800x600 and a drawing size of 1600x1200, the point (100, 50) becomes
        // (200, 100).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return Vec2{float(x) * float(engine->device.screenWidth) / float(ww),
                    float(y) * float(engine->device.screenHeight) / float(wh)};
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Window> Window::Open(Engine& engine, int width, int height, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->engine = &engine;
    impl->width = width;
    impl->height = height;
    impl->window = SDL_CreateWindow("Tumblewick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    auto renderer = SdlRenderer::CreateForWindow(impl->window);
    if (!renderer) {
        // The message is copied before the window is destroyed, since that call may change SDL's
        // error. Impl has no destructor of its own, so the window must be released here.
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        SDL_DestroyWindow(impl->window);
        return nullptr;
    }
    engine.SetRenderer(std::move(renderer));
    // Gives the device its real size before the first frame, without waiting for a resize event.
    impl->ReadOutputSize();
    // SDL sends SDL_TEXTINPUT events only while text input is on; it stays on for the window's
    // whole life.
    SDL_StartTextInput();
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::~Window() {
    SDL_StopTextInput();
    // The engine gets a renderer that needs no window before this one goes, so it is never left
    // drawing into a destroyed window.
    impl_->engine->SetRenderer(std::make_unique<HeadlessRenderer>());
    SDL_DestroyWindow(impl_->window);
}

void Window::Resize(int width, int height) {
    if (width < 1 || height < 1) return;
    // Stored first, because ReadOutputSize falls back on these values.
    impl_->width = width;
    impl_->height = height;
    SDL_SetWindowSize(impl_->window, width, height);
    impl_->ReadOutputSize();
}

double Window::RefreshPeriod() const {
    SDL_DisplayMode mode{};
    // Falls back to 60 when the query fails or SDL reports 0, its value for an unknown rate. The
    // clamp then keeps the period between 1/240 and 1/30 of a second.
    const int hz = SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return 1.0 / double(std::clamp(hz, 30, 240));
}

void Window::PumpEvents(double waitSeconds) {
    Engine& e = *impl_->engine;
    SDL_Event ev;
    // Whole milliseconds, rounded up, so the wait never ends before what is due.
    const double ms = std::ceil(std::min(waitSeconds, 1e6) * 1000.0);
    // A wait of 0.0042 s becomes 5 ms, while zero or less only polls. The cap of 1e6 s keeps even
    // an infinite wait within int. Only the first event is waited for; the loop then drains the
    // rest without blocking.
    bool have = ms >= 1 ? SDL_WaitEventTimeout(&ev, int(ms)) != 0 : SDL_PollEvent(&ev) != 0;
    for (; have; have = SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
            case SDL_QUIT: e.Quit(); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The device size must be current before later pointer events in this same
                    // loop are converted with it.
                    impl_->ReadOutputSize();
                    e.RequestRedraw();
                } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    e.RequestRedraw();  // the window's contents may be gone
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: e.RequestRedraw(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    e.input.Queue({PointerEvent::Type::Down, impl_->ToPixels(ev.button.x, ev.button.y), 0});
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    e.input.Queue({PointerEvent::Type::Up, impl_->ToPixels(ev.button.x, ev.button.y), 0});
                break;
            case SDL_MOUSEMOTION:
                e.input.Queue({PointerEvent::Type::Move, impl_->ToPixels(ev.motion.x, ev.motion.y), 0});
                break;
            case SDL_AUDIODEVICEADDED:
            case SDL_AUDIODEVICEREMOVED:
                // Removals come only for devices that are open: the game's own output.
                if (!ev.adevice.iscapture && onAudioDevice) onAudioDevice(ev.type == SDL_AUDIODEVICEADDED);
                break;
            case SDL_TEXTINPUT: e.input.QueueText(ev.text.text); break;
            case SDL_KEYDOWN:
                // SDL repeats key-down events while a key is held and repeats are not filtered
                // here, so a held backspace queues one erase per repeat.
                if (ev.key.keysym.sym == SDLK_BACKSPACE) e.input.QueueBackspace();
                if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) e.input.QueueSubmit();
                if (ev.key.keysym.sym == SDLK_TAB) e.input.QueueTab();
                // The back key is a state, not a queued event: it is set here and cleared on
                // key-up.
                if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) e.input.SetBackKey(true);
                break;
            case SDL_KEYUP:
                if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) e.input.SetBackKey(false);
                break;
            default: break;
        }
    }
}

}  // namespace tw
