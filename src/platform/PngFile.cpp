/*
 * Saves pictures as PNG and loads them back, going through SDL surfaces both ways. Writing copies
 * the pixels row by row into a surface, with or without alpha, then encodes it to a temporary file
 * and renames that. Reading converts the decoded surface to RGBA bytes before copying it out.
 * Failures come back as false or null, with the reason in `error` if the caller gave a string.
 */
#include "platform/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tw {
namespace {

bool SaveSurface(SDL_Surface* s, const std::string& path, std::string* error) {
    const std::string temp = path + ".part";
    if (IMG_SavePNG(s, temp.c_str()) != 0) {
        if (error) *error = IMG_GetError();
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is taken first because the remove below reuses `ec` and would overwrite the
        // rename's reason.
        if (error) *error = ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

bool PngFile::Write(const Image& image, const std::string& path, bool withAlpha, std::string* error) {
    image.Realize();
    // The factors are widened before multiplying: 40000 x 20000 x 4 is 3,200,000,000, more than a
    // 32-bit int holds.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = "empty picture";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, withAlpha ? 32 : 24,
                                                    withAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Rows start `pitch` bytes apart, which can exceed the pixel bytes (three 24-bit pixels need
    // 9, a padded row 12), so copying the buffer in one piece would skew the picture.
    for (int y = 0; y < image.height; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        const uint8_t* src = image.Pixel(0, y);
        if (withAlpha) {
            std::memcpy(row, src, size_t(image.width) * 4);
        } else {
            for (int x = 0; x < image.width; ++x) {
                row[x * 3 + 0] = src[x * 4 + 0];
                row[x * 3 + 1] = src[x * 4 + 1];
                row[x * 3 + 2] = src[x * 4 + 2];
            }
        }
    }
    const bool ok = SaveSurface(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

Picture PngFile::Read(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto img = Image::Create(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img->Pixel(0, y), static_cast<uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return img;
}

bool PngFile::RewriteWithoutAlpha(const std::string& from, const std::string& to, std::string* error) {
    // The source is fully in memory before writing starts, so `from` and `to` may name the same
    // file.
    Picture pic = Read(from, error);
    if (!pic) return false;
    return Write(*pic, to, /*withAlpha=*/false, error);
}

}  // namespace tw
