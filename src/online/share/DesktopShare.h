#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "online/share/ShareService.h"

namespace tw::share {

// The desktop form: the share sheet is the game's own share panel (the presenter);
// links and folders open with the desktop's default handler, started directly (no
// shell) with the address as its one argument; the clipboard is the display's.
class DesktopShare : public ShareService {
public:
    // The handler program, looked up on PATH.
    std::string opener = "xdg-open";

    void Share(const ShareRequest& request) override;
    bool OpenUrl(const std::string& url) override;
    bool OpenFolder(const std::string& path) override;
    bool CopyText(const std::string& text) override;
    // Writes one log line per handler that has ended unable to open its address.
    void Poll() override;

    // A started handler's process id, for tests; -1 when none was started.
    int lastPid() const { return lastPid_; }

private:
    bool Start(const std::string& what, const std::string& argument);

    struct Ended {
        std::string argument;
        int status;
    };
    std::mutex mutex_;
    std::vector<Ended> ended_;  // filled by the waiting threads, emptied by Poll
    // Whether `ended_` holds anything, so the frames' polls need no lock while nothing ended.
    std::atomic<bool> anyEnded_{false};
    int lastPid_ = -1;
};

}  // namespace tw::share
