/*
 * Holds the process-wide state of the share layer: the service in use, and the paths and capture
 * function given to Configure. Until Configure runs, both paths are empty and CaptureScreen fails
 * with a reason.
 */
#include "online/share/ShareService.h"

#include "online/share/DesktopShare.h"

namespace tw::share {
namespace {

ShareService* g_current = nullptr;

struct Env {
    std::filesystem::path data;
    std::filesystem::path cache;
    ShareEnvironment::Capture capture;
};
Env& TheEnv() {
    static Env env;
    return env;
}

}  // namespace

ShareService& ShareService::Current() {
    static DesktopShare desktop;
    return g_current ? *g_current : desktop;
}

// The pointer is borrowed: a service must stay alive while it is set, so reset to nullptr before
// destroying it.
void ShareService::Set(ShareService* service) { g_current = service; }

void ShareEnvironment::Configure(std::filesystem::path persistentDataPath, std::filesystem::path temporaryCachePath,
                                 Capture capture) {
    TheEnv() = {std::move(persistentDataPath), std::move(temporaryCachePath), std::move(capture)};
}

const std::filesystem::path& ShareEnvironment::persistentDataPath() { return TheEnv().data; }
const std::filesystem::path& ShareEnvironment::temporaryCachePath() { return TheEnv().cache; }

bool ShareEnvironment::CaptureScreen(const std::string& pngPath, std::string& error) {
    if (!TheEnv().capture) {
        error = "no screen capture in this run";
        return false;
    }
    return TheEnv().capture(pngPath, error);
}

}  // namespace tw::share
