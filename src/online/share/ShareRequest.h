#pragma once
#include <string>

#include "platform/Image.h"

namespace tw::share {

// What the game hands to a share sheet: the text, at most one file with its type, a
// link and a subject, and whether a chooser of target apps is shown under a title.
struct ShareRequest {
    std::string text;
    std::string filePath;  // empty for a text share
    std::string link;
    std::string subject;
    std::string mimeType;  // "image/png", "text/plain"
    bool showChooser = true;
    std::string chooserTitle;
    Picture preview;  // the file's picture, for a panel drawn by the game (may be empty)
};

}  // namespace tw::share
