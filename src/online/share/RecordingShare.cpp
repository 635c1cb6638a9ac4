/*
 * Reports success for every link and folder, adding both to one list, while a copy with
 * clipboardWorks off returns false and leaves no entry.
 */
#include "online/share/RecordingShare.h"

namespace tw::share {

void RecordingShare::Share(const ShareRequest& request) {
    shared.push_back(request);
    if (presenter_) presenter_(request);
}

bool RecordingShare::OpenUrl(const std::string& url) {
    opened.push_back(url);
    return true;
}

bool RecordingShare::OpenFolder(const std::string& path) {
    opened.push_back(path);
    return true;
}

bool RecordingShare::CopyText(const std::string& text) {
    if (!clipboardWorks) return false;
    copied.push_back(text);
    return true;
}

}  // namespace tw::share
