#include "platform/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace tw {

namespace {

bool StartsWith(const std::vector<uint8_t>& bytes, size_t at, const char* magic, size_t n) {
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// The SDL_image loader of a PNG, JPEG, GIF or WebP body, or null. The format's own
// loader is called: the generic one probes every format it knows, the SVG parser
// included, and would hand it a damaged JPEG that contains "<svg".
using Loader = SDL_Surface* (*)(SDL_RWops*);
Loader RasterLoader(const std::vector<uint8_t>& bytes) {
    if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n", 8)) return IMG_LoadPNG_RW;
    if (StartsWith(bytes, 0, "\xff\xd8\xff", 3)) return IMG_LoadJPG_RW;
    if (StartsWith(bytes, 0, "GIF87a", 6) || StartsWith(bytes, 0, "GIF89a", 6)) return IMG_LoadGIF_RW;
    if (StartsWith(bytes, 0, "RIFF", 4) && StartsWith(bytes, 8, "WEBP", 4)) return IMG_LoadWEBP_RW;
    return nullptr;
}

}  // namespace

DecodedImage DecodeImage(const std::vector<uint8_t>& bytes) {
    DecodedImage out;
    if (bytes.empty()) {
        out.error = "empty body is not a picture";
        return out;
    }
    if (bytes.size() > size_t(INT32_MAX)) {
        out.error = "body too large for a picture";
        return out;
    }
    // Downloaded pictures are photos and avatars: only the raster formats a
    // server sends are decoded, by their signature. Text formats such as SVG
    // go through a far larger parser (one that leaks on damaged input).
    const Loader load = RasterLoader(bytes);
    if (!load) {
        out.error = "not a picture: unknown format";
        return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        out.error = std::string("cannot read the body: ") + SDL_GetError();
        return out;
    }
    SDL_Surface* loaded = load(rw);
    SDL_RWclose(rw);
    if (!loaded) {
        out.error = std::string("not a picture: ") + IMG_GetError();
        return out;
    }
    // Byte order R, G, B, A in memory whatever the machine's endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        out.error = std::string("cannot convert the picture: ") + SDL_GetError();
        return out;
    }
    constexpr int kMaxSide = 16384;
    if (rgba->w <= 0 || rgba->h <= 0 || rgba->w > kMaxSide || rgba->h > kMaxSide) {
        out.error = "picture size " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) + " is not supported";
        SDL_FreeSurface(rgba);
        return out;
    }
    auto image = Image::Create(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t rowBytes = size_t(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image->Pixel(0, y), src + size_t(y) * size_t(rgba->pitch), rowBytes);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out.picture = std::move(image);
    return out;
}

bool WritePng(const Picture& picture, const std::string& path, std::string* error) {
    if (!picture) {
        if (error) *error = "no picture to write";
        return false;
    }
    picture->Realize();
    auto* pixels = const_cast<uint8_t*>(picture->rgba.data());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, picture->width, picture->height, 32,
                                                        picture->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = std::string("cannot wrap the picture: ") + SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace tw
