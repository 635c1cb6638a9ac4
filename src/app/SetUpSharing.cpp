// Where this run's shared files go and how the share layer captures the screen; how
// much of the machine the win-chance playouts may use.
#include <cstdlib>
#include <filesystem>

#include "app/App.h"
#include "online/share/ShareService.h"
#include "opponents/ChancesSettings.h"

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
    ChancesSettings::runAllowsPlayouts = !app.options().ephemeral;
    ChancesSettings::workerThreads = app.options().headless ? 1 : 0;
    tw::share::ShareEnvironment::Configure(app.dataDir(), CacheDir(app),
                                           [&app](const std::string& path, std::string& error) {
                                               return app.Screenshot(path, error);
                                           });
}
