// Where this run's shared files go and how the share layer captures the screen.
#include <cstdlib>
#include <filesystem>

#include "app/App.h"
#include "online/share/ShareService.h"

namespace fs = std::filesystem;

namespace {

fs::path CacheDir(const App& app) {
    // A run with its own data directory keeps its cache there too (tests, portable runs).
    if (!app.options().dataDir.empty()) return fs::path(app.dataDir()) / "cache";
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "tumblewick";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "tumblewick";
    return fs::temp_directory_path() / "tumblewick-cache";
}

}  // namespace

void SetUpSharing(App& app) {
    tw::share::ShareEnvironment::Configure(app.dataDir(), CacheDir(app),
                                           [&app](const std::string& path, std::string& error) {
                                               return app.Screenshot(path, error);
                                           });
}
