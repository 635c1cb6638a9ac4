#include "online/share/DesktopShare.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"

extern char** environ;

namespace tw::share {

void DesktopShare::Share(const ShareRequest& request) {
    if (presenter_) {
        presenter_(request);
        return;
    }
    Log::Write("share: no share panel in this scene; nothing shown");
}

bool DesktopShare::Start(const std::string& what, const std::string& argument) {
    // The argument goes to the handler as one argv entry: no shell ever sees it.
    std::string program = opener;
    std::string arg = argument;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Write("share: cannot open " + what + ": " + opener + " could not be started (" + std::strerror(rc) + ")");
        return false;
    }
    lastPid_ = int(pid);
    // Reap the handler off the main thread; Poll reports a failed one.
    std::thread([this, pid, argument] {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (code == 0) return;
        std::lock_guard lock(mutex_);
        ended_.push_back({argument, code});
        anyEnded_.store(true, std::memory_order_release);
    }).detach();
    return true;
}

bool DesktopShare::OpenUrl(const std::string& url) {
    // A desktop has no store app for "market:" links: the store's web page of the app
    // (from the settings) stands in for it when there is one.
    static constexpr std::string_view kMarket = "market://details?id=";
    if (url.rfind(kMarket, 0) == 0 && Services::settings)
        if (auto page = Services::settings->Get(Setting::StoreListingUrl)) {
            const std::string id = url.substr(kMarket.size());
            std::string web = *page;
            if (!id.empty() && (web.size() < id.size() || web.compare(web.size() - id.size(), id.size(), id) != 0)) web += id;
            return Start("the store page", web);
        }
    return Start("the link", url);
}

bool DesktopShare::OpenFolder(const std::string& path) { return Start("the folder", path); }

bool DesktopShare::CopyText(const std::string& text) {
    std::string error;
    if (Clipboard::SetText(text, &error)) return true;
    Log::Write("share: the clipboard cannot be reached (" + error + ")");
    return false;
}

void DesktopShare::Poll() {
    if (!anyEnded_.load(std::memory_order_acquire)) return;
    std::vector<Ended> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(ended_);
        anyEnded_.store(false, std::memory_order_relaxed);
    }
    for (const Ended& e : ended)
        Log::Write("share: " + opener + " could not open " + e.argument + " (exit status " + std::to_string(e.status) +
                   ")");
}

}  // namespace tw::share
