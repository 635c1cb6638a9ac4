#include "platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/Log.h"

namespace tw {

namespace {

const char* kFontRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"};
const char* kFontBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"};

Uint8 ToByte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

bool EnsureSdlMediaLibraries() {
    static int state = 0;  // 0 unknown, 1 ok, -1 failed
    if (state != 0) return state > 0;
    if (TTF_Init() != 0) {
        Log::Write(std::string("fonts unavailable: ") + TTF_GetError());
        state = -1;
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    state = 1;
    return true;
}

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen target, owned
    SDL_Window* window = nullptr;     // not owned
    long long frame = 0;

    struct TexEntry {
        SDL_Texture* tex;
        std::weak_ptr<const Image> image;
        long long lastUsed;
        bool opaque;
    };
    bool IsOpaque(const Picture& pic) {
        auto it = textures.find(pic->id);
        return it != textures.end() && it->second.opaque;
    }
    std::unordered_map<uint64_t, TexEntry> textures;

    struct TextKey {
        std::string text;
        int px;
        bool bold;
        int wrapWidth;
        uint32_t rgb;  // rendered in its colour: a tinted copy is slow in software
        bool operator<(const TextKey& o) const {
            return std::tie(px, bold, wrapWidth, rgb, text) < std::tie(o.px, o.bold, o.wrapWidth, o.rgb, o.text);
        }
    };
    struct TextEntry {
        SDL_Texture* tex;
        int w, h;
        long long lastUsed;
    };
    std::map<TextKey, TextEntry> texts;
    // The software renderer pays dearly for scaled, blended copies; pictures drawn
    // at another size are stretched once and kept at that size.
    struct ScaledKey {
        uint64_t id;
        int w, h;
        uint32_t tint;  // RGB baked into the copy, so the blit needs no colour modulation
        bool operator<(const ScaledKey& o) const {
            return std::tie(id, w, h, tint) < std::tie(o.id, o.w, o.h, o.tint);
        }
    };
    std::map<ScaledKey, TexEntry> scaled;

    SDL_Texture* ScaledTexture(const Picture& pic, int w, int h, uint32_t tint) {
        ScaledKey key{pic->id, w, h, tint};
        auto it = scaled.find(key);
        if (it != scaled.end()) {
            it->second.lastUsed = frame;
            return it->second.tex;
        }
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic->rgba.data()), pic->width,
                                                              pic->height, 32, pic->width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = nullptr;
        bool ok = src && dst;
        if (ok) ok = (w == pic->width && h == pic->height) ? SDL_BlitSurface(src, nullptr, dst, nullptr) == 0
                                                           : SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
        if (ok && tint != 0xFFFFFF) {
            const uint32_t r = tint >> 16 & 255, g = tint >> 8 & 255, b = tint & 255;
            for (int y = 0; y < h; ++y) {
                uint8_t* row = static_cast<uint8_t*>(dst->pixels) + size_t(y) * size_t(dst->pitch);
                for (int x = 0; x < w; ++x) {
                    uint8_t* px = row + x * 4;
                    px[0] = uint8_t(px[0] * r / 255);
                    px[1] = uint8_t(px[1] * g / 255);
                    px[2] = uint8_t(px[2] * b / 255);
                }
            }
        }
        if (ok) t = SDL_CreateTextureFromSurface(renderer, dst);
        if (src) SDL_FreeSurface(src);
        if (dst) SDL_FreeSurface(dst);
        if (!t) return nullptr;
        scaled[key] = TexEntry{t, pic, frame, IsOpaque(pic)};
        return t;
    }
    std::map<std::pair<int, bool>, TTF_Font*> fonts;

    ~Impl() {
        for (auto& [k, t] : textures) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : scaled) SDL_DestroyTexture(t.tex);
        for (auto& [k, f] : fonts) TTF_CloseFont(f);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    TTF_Font* Font(int px, bool bold) {
        px = std::clamp(px, 4, 400);
        auto key = std::make_pair(px, bold);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = nullptr;
        for (const char* path : bold ? kFontBold : kFontRegular) {
            f = TTF_OpenFont(path, px);
            if (f) break;
        }
        if (!f) {
            static bool reported = false;
            if (!reported) Log::Write(std::string("no font could be opened: ") + TTF_GetError());
            reported = true;
        }
        fonts[key] = f;
        return f;
    }

    SDL_Texture* Texture(const Picture& pic) {
        pic->Realize();
        auto it = textures.find(pic->id);
        if (it != textures.end()) {
            it->second.lastUsed = frame;
            return it->second.tex;
        }
        if (pic->width <= 0 || pic->height <= 0) return nullptr;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic->rgba.data()), pic->width,
                                                            pic->height, 32, pic->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        bool opaque = true;
        for (size_t i = 3; i < pic->rgba.size(); i += 4)
            if (pic->rgba[i] != 255) { opaque = false; break; }
        textures[pic->id] = TexEntry{t, pic, frame, opaque};
        return t;
    }

    const TextEntry* TextTexture(const std::string& text, int px, bool bold, int wrapWidth, uint32_t rgb) {
        TextKey key{text, px, bold, wrapWidth, rgb};
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        TTF_Font* f = Font(px, bold);
        if (!f) return nullptr;
        const SDL_Color ink{Uint8(rgb >> 16 & 255), Uint8(rgb >> 8 & 255), Uint8(rgb & 255), 255};
        SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, Uint32(wrapWidth))
                                       : TTF_RenderUTF8_Blended(f, text.c_str(), ink);
        if (!s) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        TextEntry e{t, s->w, s->h, frame};
        SDL_FreeSurface(s);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        auto [pos, ok] = texts.emplace(std::move(key), e);
        return &pos->second;
    }

    void Evict() {
        // Drop textures of pictures that are gone and texts unused for a while.
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.image.expired() || frame - it->second.lastUsed > 600) {
                SDL_DestroyTexture(it->second.tex);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = scaled.begin(); it != scaled.end();) {
            if (it->second.image.expired() || frame - it->second.lastUsed > 120) {
                SDL_DestroyTexture(it->second.tex);
                it = scaled.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > 120) {
                SDL_DestroyTexture(it->second.tex);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }
};

SdlRenderer::SdlRenderer() : impl_(std::make_unique<Impl>()) {}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    EnsureSdlMediaLibraries();
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->impl_->surface) return nullptr;
    r->impl_->renderer = SDL_CreateSoftwareRenderer(r->impl_->surface);
    if (!r->impl_->renderer) return nullptr;
    SDL_SetRenderDrawBlendMode(r->impl_->renderer, SDL_BLENDMODE_BLEND);
    return r;
}

void SdlRenderer::ResizeOffscreen(int width, int height) {
    if (!impl_->surface) return;
    if (impl_->surface->w == width && impl_->surface->h == height) return;
    // Textures belong to the old renderer.
    for (auto& [k, t] : impl_->textures) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : impl_->texts) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : impl_->scaled) SDL_DestroyTexture(t.tex);
    impl_->textures.clear();
    impl_->texts.clear();
    impl_->scaled.clear();
    SDL_DestroyRenderer(impl_->renderer);
    SDL_FreeSurface(impl_->surface);
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(void* sdlWindow) {
    EnsureSdlMediaLibraries();
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    auto* win = static_cast<SDL_Window*>(sdlWindow);
    r->impl_->window = win;
    r->impl_->renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->impl_->renderer) r->impl_->renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r->impl_->renderer) return nullptr;
    SDL_SetRenderDrawBlendMode(r->impl_->renderer, SDL_BLENDMODE_BLEND);
    return r;
}

void SdlRenderer::Begin(int, int, Color clear) {
    ++impl_->frame;
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_SetRenderDrawColor(impl_->renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
    SDL_RenderClear(impl_->renderer);
}

void SdlRenderer::Rect(const ScreenRect& r, Color c) {
    SDL_SetRenderDrawBlendMode(impl_->renderer, c.a >= 1.f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(impl_->renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(impl_->renderer, &fr);
}

void SdlRenderer::SetClip(const ScreenRect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    SDL_Rect r{int(std::floor(clip->x)), int(std::floor(clip->y)), int(std::ceil(clip->w)), int(std::ceil(clip->h))};
    if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(impl_->renderer, &r);
}

void SdlRenderer::Quad(const DrawQuad& q) {
    if (!q.picture) {
        Rect({q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x, q.size.y}, q.color);
        return;
    }
    SDL_Texture* t = impl_->Texture(q.picture);
    if (!t) return;
    const int pw = int(std::lround(q.size.x)), ph = int(std::lround(q.size.y));
    const uint32_t tint = uint32_t(ToByte(q.color.r)) << 16 | uint32_t(ToByte(q.color.g)) << 8 | ToByte(q.color.b);
    const bool prepared = impl_->surface && std::fabs(q.angleDeg) < 0.01f && pw > 0 && ph > 0 && pw <= 4096 &&
                          ph <= 4096 && (pw != q.picture->width || ph != q.picture->height || tint != 0xFFFFFF);
    float sx = 1, sy = 1;  // source units per picture pixel in the texture used
    bool baked = false;
    if (prepared) {
        if (SDL_Texture* st = impl_->ScaledTexture(q.picture, pw, ph, tint)) {
            t = st;
            baked = true;
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, ToByte(q.color.a));
            SDL_SetTextureBlendMode(t, (q.color.a >= 1.f && impl_->IsOpaque(q.picture)) ? SDL_BLENDMODE_NONE
                                                                                         : SDL_BLENDMODE_BLEND);
            sx = float(pw) / float(q.picture->width);
            sy = float(ph) / float(q.picture->height);
        }
    }
    if (!baked) {
        SDL_SetTextureColorMod(t, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b));
        SDL_SetTextureAlphaMod(t, ToByte(q.color.a));
        // Opaque pictures drawn opaque need no blending, which the software renderer pays for per pixel.
        SDL_SetTextureBlendMode(t, (q.color.a >= 1.f && impl_->IsOpaque(q.picture)) ? SDL_BLENDMODE_NONE
                                                                                     : SDL_BLENDMODE_BLEND);
    }
    SDL_FRect dst{q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x, q.size.y};
    if (baked) {
        // Whole pixels, so the prepared copy lands one to one.
        dst = {std::round(dst.x), std::round(dst.y), float(pw), float(ph)};
    }
    SDL_Rect src{0, 0, int(std::lround(float(q.picture->width) * sx)), int(std::lround(float(q.picture->height) * sy))};
    if (q.fill == FillMode::Horizontal) {
        const float f = std::clamp(q.fillAmount, 0.f, 1.f);
        src.w = int(std::round(float(src.w) * f));
        dst.w *= f;
    } else if (q.fill == FillMode::Vertical) {
        const float f = std::clamp(q.fillAmount, 0.f, 1.f);
        const int keep = int(std::round(float(src.h) * f));
        src.y = src.h - keep;
        src.h = keep;
        dst.y += dst.h * (1 - f);
        dst.h *= f;
    }
    if (src.w <= 0 || src.h <= 0) return;
    if (std::fabs(q.angleDeg) < 0.01f)
        SDL_RenderCopyF(impl_->renderer, t, &src, &dst);  // the plain copy is much cheaper in software
    else
        SDL_RenderCopyExF(impl_->renderer, t, &src, &dst, double(q.angleDeg), nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::Text(const DrawText& t) {
    if (t.text.empty()) return;
    int px = int(std::round(t.fontPx));
    if (px < 4) return;
    TTF_Font* f = impl_->Font(px, t.bold);
    if (!f) return;
    std::string text = t.text;
    const int boxW = int(t.box.x), boxH = int(t.box.y);
    int wrapWidth = t.wrap && boxW > 0 ? boxW : 0;
    if (t.shrinkToFit && boxW > 0 && !t.wrap) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
        if (w > boxW) {
            // Shrink down to 60% of the size, then cut with an ellipsis.
            const int minPx = std::max(4, int(px * 0.6f));
            px = std::max(minPx, int(float(px) * float(boxW) / float(w)));
            f = impl_->Font(px, t.bold);
            TTF_SizeUTF8(f, text.c_str(), &w, &h);
            while (w > boxW && !text.empty()) {
                // Drop whole UTF-8 characters from the end.
                size_t i = text.size() - 1;
                while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
                text.erase(i);
                const std::string probe = text + "\xE2\x80\xA6";
                TTF_SizeUTF8(f, probe.c_str(), &w, &h);
                if (w <= boxW) { text = probe; break; }
            }
            if (text.empty()) return;
        }
    }
    (void)boxH;
    const uint32_t rgb = uint32_t(ToByte(t.color.r)) << 16 | uint32_t(ToByte(t.color.g)) << 8 | ToByte(t.color.b);
    const Impl::TextEntry* e = impl_->TextTexture(text, px, t.bold, wrapWidth, rgb);
    if (!e || !e->tex) return;
    SDL_SetTextureAlphaMod(e->tex, ToByte(t.color.a));
    float x = t.center.x - float(e->w) * 0.5f;
    if (t.align == TextAlign::Left) x = t.center.x - t.box.x * 0.5f;
    if (t.align == TextAlign::Right) x = t.center.x + t.box.x * 0.5f - float(e->w);
    SDL_FRect dst{x, t.center.y - float(e->h) * 0.5f, float(e->w), float(e->h)};
    if (std::fabs(t.angleDeg) < 0.01f)
        SDL_RenderCopyF(impl_->renderer, e->tex, nullptr, &dst);
    else
        SDL_RenderCopyExF(impl_->renderer, e->tex, nullptr, &dst, double(t.angleDeg), nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::End() {
    if (impl_->window) SDL_RenderPresent(impl_->renderer);
    if (impl_->frame % 60 == 0) impl_->Evict();
}

bool SdlRenderer::SavePng(const std::string& path, std::string* error) {
    SDL_Surface* s = impl_->surface;
    bool own = false;
    if (!s) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
        own = true;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    if (rc != 0 && error) *error = IMG_GetError();
    if (own) SDL_FreeSurface(s);
    return rc == 0;
}

}  // namespace tw
