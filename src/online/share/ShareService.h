#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "online/share/ShareRequest.h"

namespace tw::share {

// The outside apps a share, a rating or a feedback mail goes to: a share sheet, the
// store's page and the mail program. DesktopShare is the real form on a desktop,
// RecordingShare the one tests put in its place.
class ShareService {
public:
    virtual ~ShareService() = default;

    // The share sheet with `request`.
    virtual void Share(const ShareRequest& request) = 0;
    // Opens a link (store page, "mailto:") with the handler the system has for it.
    // False (with one log line) when no handler could be started.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Shows a folder in the file manager.
    virtual bool OpenFolder(const std::string& path) = 0;
    // Puts a text on the clipboard; false (with one log line) when it cannot be reached.
    virtual bool CopyText(const std::string& text) = 0;
    // Called once per frame by whoever shows share results (reports finished handlers).
    virtual void Poll() {}

    // Who draws the share sheet inside the game (the share panel sets itself).
    using Presenter = std::function<void(const ShareRequest&)>;
    void SetPresenter(Presenter p) { presenter_ = std::move(p); }
    void ClearPresenter() { presenter_ = nullptr; }
    bool HasPresenter() const { return bool(presenter_); }

    // The service in use: a DesktopShare unless one was set.
    static ShareService& Current();
    static void Set(ShareService* service);  // nullptr: back to the desktop one

protected:
    Presenter presenter_;
};

// Where shared files go and how the screen is captured, set by the application at
// start-up: the persistent data directory, the temporary cache directory, and a
// capture of the whole screen into a PNG file.
struct ShareEnvironment {
    using Capture = std::function<bool(const std::string& pngPath, std::string& error)>;
    static void Configure(std::filesystem::path persistentDataPath, std::filesystem::path temporaryCachePath,
                          Capture capture);
    static const std::filesystem::path& persistentDataPath();
    static const std::filesystem::path& temporaryCachePath();
    // False with the reason when no capture was configured or it failed.
    static bool CaptureScreen(const std::string& pngPath, std::string& error);
};

}  // namespace tw::share
