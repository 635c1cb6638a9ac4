/*
 * Passes text to and from the desktop clipboard through SDL, after checking that the video
 * subsystem is up.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace tw {

bool Clipboard::SetText(const std::string& text, std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (error) *error = "no display to hold a clipboard";
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

std::string Clipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
    char* t = SDL_GetClipboardText();
    // SDL's buffer is copied before being freed; a null result becomes an empty string.
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

}  // namespace tw
