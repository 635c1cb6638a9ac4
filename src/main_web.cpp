// Tumblewick in a browser: the same game on the page's canvas. The data
// directory lives in the browser's IndexedDB, loaded before the game starts
// and written back after every change; the page can feed the same JSON driver
// lines the headless build reads (tw_driver_line), for tests.
#include <emscripten.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/BrowserStorage.h"

// From AppWeb.cpp.
std::string BrowserRealTime(bool on);

namespace {

constexpr const char* kDataDir = "/data";
std::unique_ptr<App> g_app;

}  // namespace

extern "C" {

// From web/library.js: keeps the page helpers SDL2 calls.
void tw_keep_sdl_helpers();

// Called by the page once the stored data is loaded. `driverMode` nonzero: the
// game's clock moves only when a driver line steps it (tests).
EMSCRIPTEN_KEEPALIVE void tw_web_start(int driverMode, int width, int height) {
    if (g_app) return;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot start the page's video: %s\n", SDL_GetError());
        return;
    }
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    AppOptions opt;
    opt.dataDir = kDataDir;
    opt.screenWidth = width;
    opt.screenHeight = height;
    g_app = std::make_unique<App>(opt);
    if (!g_app->Init()) {
        std::fprintf(stderr, "the game could not start\n");
        g_app.reset();
        return;
    }
    g_app->RunBrowser(driverMode != 0);
}

// Driver mode: the clock in real time while `on` (a frame-rate measurement);
// off answers the frames run and their work, as JSON (malloc'd; the caller frees it).
EMSCRIPTEN_KEEPALIVE char* tw_web_realtime(int on) {
    const std::string answer = BrowserRealTime(on != 0);
    char* out = static_cast<char*>(std::malloc(answer.size() + 1));
    std::memcpy(out, answer.c_str(), answer.size() + 1);
    return out;
}

// One driver line in, its answer out (malloc'd; the caller frees it).
EMSCRIPTEN_KEEPALIVE char* tw_driver_line(const char* line) {
    const std::string answer = g_app ? g_app->HandleLine(line ? line : "")
                                     : std::string(R"({"ok":false,"error":"the game has not started"})");
    char* out = static_cast<char*>(std::malloc(answer.size() + 1));
    std::memcpy(out, answer.c_str(), answer.size() + 1);
    return out;
}

}  // extern "C"

int main() {
    tw_keep_sdl_helpers();
    // The page calls tw_web_start when the stored data has been read.
    tw::BrowserStorage::Mount(kDataDir);
    return 0;
}
