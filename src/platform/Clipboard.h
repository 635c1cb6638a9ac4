#pragma once
#include <string>

namespace tw {

// The desktop's clipboard. Without a display (headless runs, a session without one)
// the clipboard cannot be reached: SetText answers false with the reason.
struct Clipboard {
    static bool SetText(const std::string& text, std::string* error = nullptr);
    // The clipboard's text, empty when there is none or it cannot be reached.
    static std::string GetText();
};

}  // namespace tw
