// The browser's form of the desktop share layer: the page's Web Share sheet where
// the browser has one (text and link), the game's own share panel otherwise;
// links open in a new tab; there is no folder to open, so the panel's folder
// button says so in the log; the clipboard is the browser's.
#include "online/share/DesktopShare.h"

#include <emscripten.h>

#include "platform/Clipboard.h"
#include "platform/Log.h"

namespace {

EM_JS(int, tw_web_can_share, (), { return (typeof navigator !== "undefined" && navigator.share) ? 1 : 0; });

EM_JS(void, tw_web_share, (const char* text), {
    navigator.share({ text: UTF8ToString(text) }).catch(function(e) { console.warn("share: " + e); });
});

EM_JS(int, tw_web_open, (const char* url), {
    var u = UTF8ToString(url);
    if (!/^(https?:|mailto:)/i.test(u)) return 0;  // only web and mail links leave the page
    var w = window.open(u, "_blank", "noopener");
    return 1;
});

}  // namespace

namespace tw::share {

void DesktopShare::Share(const ShareRequest& request) {
    if (tw_web_can_share()) {
        tw_web_share(request.text.c_str());
        return;
    }
    if (presenter_) {
        presenter_(request);
        return;
    }
    Log::Write("share: no share panel in this scene; nothing shown");
}

bool DesktopShare::Start(const std::string&, const std::string&) { return false; }

bool DesktopShare::OpenUrl(const std::string& url) {
    if (tw_web_open(url.c_str())) return true;
    Log::Write("share: the page opens only web and mail links; not opened: " + url);
    return false;
}

bool DesktopShare::OpenFolder(const std::string& path) {
    Log::Write("share: a browser page has no folders to open (" + path + ")");
    return false;
}

bool DesktopShare::CopyText(const std::string& text) {
    std::string error;
    if (Clipboard::SetText(text, &error)) return true;
    Log::Write("share: the clipboard cannot be reached (" + error + ")");
    return false;
}

void DesktopShare::Poll() {}

}  // namespace tw::share
