#include "platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/LayerCache.h"
#include "platform/Log.h"
#include "platform/Painter.h"
#include "platform/PixelSource.h"

namespace tw {

namespace {

const char* kFontRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"};
const char* kFontBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"};

Uint8 ToByte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// What of `outer` lies outside `inner` (which lies within it), as four bands: above,
// below, left and right of it. A band may be empty.
std::array<SDL_Rect, 4> Ring(const SDL_Rect& o, const SDL_Rect& in) {
    return {{{o.x, o.y, o.w, in.y - o.y},
             {o.x, in.y + in.h, o.w, o.y + o.h - in.y - in.h},
             {o.x, in.y, in.x - o.x, in.h},
             {in.x + in.w, in.y, o.x + o.w - in.x - in.w, in.h}}};
}

// The largest centred rectangle of a w x h picture whose every pixel passes `inside`,
// as {x, y, w, h}; all zero when the middle pixel does not. Rows are grown evenly up
// and down from the middle, each narrowing the span around the middle column; the
// largest area wins.
template <class Inside>
SDL_Rect CentredArea(int w, int h, Inside inside) {
    SDL_Rect best{0, 0, 0, 0};
    const int cx = w / 2, cy = h / 2;
    if (!inside(cx, cy)) return best;
    int l = 0, r = w;
    long long bestArea = 0;
    for (int k = 0; cy - k >= 0 && cy + k < h; ++k) {
        for (int y : {cy - k, cy + k}) {
            if (!inside(cx, y)) { l = r = cx; break; }
            int a = cx, b = cx + 1;
            while (a > l && inside(a - 1, y)) --a;
            while (b < r && inside(b, y)) ++b;
            l = a;
            r = b;
        }
        if (r <= l) break;
        const long long area = (long long)(r - l) * (2 * k + 1);
        if (area > bestArea) {
            bestArea = area;
            best = {l, cy - k, r - l, 2 * k + 1};
        }
    }
    return best;
}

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
    // What is drawn into: an offscreen surface of our own, or the window's own
    // pixels. Both keep their picture between frames, so a frame redraws only the
    // areas that changed, and a window is sent only those areas.
    SDL_Surface* surface = nullptr;
    bool ownsSurface = true;
    SDL_Window* window = nullptr;     // not owned
    long long frame = 0;
    // The areas the frame being drawn sends to the window; all of it when `presentWhole`.
    std::vector<SDL_Rect> presentRects;
    bool presentWhole = true;

    // The last picture as drawn: its list and where each drawing call reached.
    struct Item {
        size_t command;
        bool clipped;
        SDL_Rect clip;
        SDL_Rect bounds;  // pixels the call may touch (inside its clip); empty when none
        long long changedAt = 0;  // the frame (DrawFrame call) it last changed in
    };
    DrawList kept;
    std::vector<Item> keptItems;
    bool keptValid = false;
    bool keepPicture = false;  // the next Begin keeps what is drawn
    long long drawCalls = 0;
    // Changed frames since the layer was dropped, and the lowest call they changed.
    static constexpr int kBusyFramesForLayer = 3;
    int busyFrames = 0;
    size_t lowestChange = ~size_t(0);

    // The bottom of the picture: calls unchanged for `settleFrames` frames.
    LayerCache layer;
    bool layersOn = true;
    int settleFrames = 30;
    // Turned pictures and texts drawn by PixelSource rather than SDL's turned copy.
    bool ownTurn = true;

    // The clip as last set, for drawing that goes to the pixels directly.
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};
    void Clip(const SDL_Rect* r) {
        clipOn = r != nullptr;
        if (r) clipRect = *r;
        SDL_RenderSetClipRect(renderer, r);
    }
    // Whether the target's pixels can be read and written here: 32 bits, alpha (if
    // any) in the top byte, red and blue in either order.
    bool PixelAccess() const {
        if (!surface || !renderer || textureFormat == 0 || SDL_MUSTLOCK(surface)) return false;
        const SDL_PixelFormat* f = surface->format;
        return f->BytesPerPixel == 4 && (f->Amask == 0 || f->Amask == 0xff000000u) && surface->pitch % 4 == 0;
    }
    bool RedHigh() const { return surface->format->Rmask == 0x00ff0000u; }
    PixelSource::Target PixelTarget() {
        SDL_RenderFlush(renderer);
        PixelSource::Target t{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h,
                              0, 0, surface->w, surface->h};
        if (clipOn) {
            t.clipX0 = clipRect.x;
            t.clipY0 = clipRect.y;
            t.clipX1 = clipRect.x + clipRect.w;
            t.clipY1 = clipRect.y + clipRect.h;
        }
        return t;
    }

    struct TexEntry {
        SDL_Texture* tex;
        std::weak_ptr<const Image> image;
        long long lastUsed;
        bool opaque;
        // A stretched copy's largest centred rectangle of opaque pixels, copied without
        // blending (a panel's or the board's inside; its rounded, shaded edge blends).
        SDL_Rect core{0, 0, 0, 0};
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
        int align;     // of the lines of a wrapped text
        bool operator<(const TextKey& o) const {
            return std::tie(px, bold, wrapWidth, rgb, align, text) < std::tie(o.px, o.bold, o.wrapWidth, o.rgb, o.align, o.text);
        }
    };
    struct TextEntry {
        SDL_Texture* tex;
        int w, h;
        long long lastUsed;
        const TextKey* key = nullptr;
        std::shared_ptr<PixelSource> turned;  // made when first drawn turned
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
    static constexpr int kScaledPerPicture = 64;

    // Pictures we draw ourselves (turned or see-through), at their drawn size and tint.
    struct SourceEntry {
        PixelSource pixels;
        std::weak_ptr<const Image> image;
        long long lastUsed;
    };
    std::map<ScaledKey, SourceEntry> sources;

    // The largest centred rectangle of a picture with no pixel that is not fully
    // transparent (a glow's or a frame's empty middle), in picture pixels; empty
    // when the middle is drawn. A change of such a picture leaves its middle as it was.
    struct Hole {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct HoleEntry {
        Hole hole;
        std::weak_ptr<const Image> image;
    };
    std::unordered_map<uint64_t, HoleEntry> holes;
    const Hole& HoleOf(const Picture& pic) {
        auto it = holes.find(pic->id);
        if (it != holes.end()) return it->second.hole;
        pic->Realize();
        Hole h;
        const int w = pic->width, ht = pic->height;
        auto clear = [&](int x, int y) { return pic->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 0; };
        if (w >= 8 && ht >= 8 && pic->rgba.size() >= size_t(w) * size_t(ht) * 4) {
            const SDL_Rect a = CentredArea(w, ht, clear);
            h = {a.x, a.y, a.x + a.w, a.y + a.h};
        }
        HoleEntry& e = holes[pic->id];
        e = HoleEntry{h, pic};
        return e.hole;
    }

    // The picture smoothly stretched to `w` x `h` and tinted, as RGBA; null when it
    // cannot be made. The caller frees it.
    static SDL_Surface* Stretched(const Picture& pic, int w, int h, uint32_t tint) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic->rgba.data()), pic->width,
                                                              pic->height, 32, pic->width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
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
        if (src) SDL_FreeSurface(src);
        if (!ok && dst) {
            SDL_FreeSurface(dst);
            dst = nullptr;
        }
        return dst;
    }

    const PixelSource* SourcePicture(const Picture& pic, int w, int h, uint32_t tint) {
        ScaledKey key{pic->id, w, h, tint};
        auto it = sources.find(key);
        if (it != sources.end()) {
            it->second.lastUsed = frame;
            return &it->second.pixels;
        }
        pic->Realize();
        if (pic->width <= 0 || pic->height <= 0) return nullptr;
        // Stretched first, as SDL's turned copy does, then drawn one to one.
        SDL_Surface* dst = Stretched(pic, w, h, tint);
        PixelSource ps;
        if (dst) ps = PixelSource::FromRgba(static_cast<const uint8_t*>(dst->pixels), w, h, dst->pitch, RedHigh());
        if (dst) SDL_FreeSurface(dst);
        if (ps.empty()) return nullptr;
        auto [pos, inserted] = sources.emplace(key, SourceEntry{std::move(ps), pic, frame});
        return &pos->second.pixels;
    }

    SDL_Texture* ScaledTexture(const Picture& pic, int w, int h, uint32_t tint) {
        ScaledKey key{pic->id, w, h, tint};
        auto it = scaled.find(key);
        if (it != scaled.end()) {
            it->second.lastUsed = frame;
            return it->second.tex;
        }
        SDL_Surface* dst = Stretched(pic, w, h, tint);
        SDL_Texture* t = dst ? MakeTexture(dst) : nullptr;
        const SDL_Rect core = dst ? OpaqueCore(dst) : SDL_Rect{0, 0, 0, 0};
        if (dst) SDL_FreeSurface(dst);
        if (!t) return nullptr;
        scaled[key] = TexEntry{t, pic, frame, IsOpaque(pic), core};
        return t;
    }
    const TexEntry* ScaledEntry(const Picture& pic, int w, int h, uint32_t tint) const {
        auto it = scaled.find(ScaledKey{pic->id, w, h, tint});
        return it == scaled.end() ? nullptr : &it->second;
    }
    // The largest centred rectangle of opaque pixels of an RGBA surface.
    static SDL_Rect OpaqueCore(const SDL_Surface* s) {
        if (s->w < 16 || s->h < 16) return SDL_Rect{0, 0, 0, 0};
        return CentredArea(s->w, s->h, [s](int x, int y) {
            return static_cast<const uint8_t*>(s->pixels)[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3] == 255;
        });
    }
    std::map<std::pair<int, bool>, TTF_Font*> fonts;

    ~Impl() {
        for (auto& [k, t] : textures) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : scaled) SDL_DestroyTexture(t.tex);
        for (auto& [k, f] : fonts) TTF_CloseFont(f);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface && ownsSurface) SDL_FreeSurface(surface);
    }

    void DropTextures() {
        for (auto& [k, t] : textures) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : scaled) SDL_DestroyTexture(t.tex);
        textures.clear();
        texts.clear();
        scaled.clear();
        sources.clear();
    }

    // Pictures are kept with their colours in the order of the target's: the software
    // renderer blends those with its fast loops, and any other order pixel by pixel.
    Uint32 textureFormat = 0;  // 0: as the picture comes
    SDL_Texture* MakeTexture(SDL_Surface* s) {
        if (!textureFormat || s->format->format == textureFormat) return SDL_CreateTextureFromSurface(renderer, s);
        SDL_Surface* same = SDL_ConvertSurfaceFormat(s, textureFormat, 0);
        if (!same) return SDL_CreateTextureFromSurface(renderer, s);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, same);
        SDL_FreeSurface(same);
        return t;
    }

    // Draws into `s` from now on: a new software renderer, whose textures start afresh.
    bool Retarget(SDL_Surface* s) {
        DropTextures();
        keptValid = false;
        layer.Drop();
        clipOn = false;
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        surface = s;
        if (!s) return false;
        const SDL_PixelFormat* f = s->format;
        textureFormat = 0;
        if (f->BytesPerPixel == 4 && f->Gmask == 0x0000ff00) {
            if (f->Rmask == 0x00ff0000 && f->Bmask == 0x000000ff) textureFormat = SDL_PIXELFORMAT_ARGB8888;
            if (f->Rmask == 0x000000ff && f->Bmask == 0x00ff0000) textureFormat = SDL_PIXELFORMAT_ABGR8888;
        }
        renderer = SDL_CreateSoftwareRenderer(s);
        if (!renderer) return false;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return true;
    }

    // The window's pixels are made anew when it is resized: follow them.
    bool SyncWindowSurface() {
        if (!window) return renderer != nullptr;
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) return false;
        if (s == surface && renderer && surfaceW == s->w && surfaceH == s->h) return true;
        surfaceW = s->w;
        surfaceH = s->h;
        return Retarget(s);
    }
    int surfaceW = 0, surfaceH = 0;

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
        SDL_Texture* t = MakeTexture(s);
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

    const TextEntry* TextTexture(const std::string& text, int px, bool bold, int wrapWidth, uint32_t rgb, int align) {
        TextKey key{text, px, bold, wrapWidth, rgb, wrapWidth > 0 ? align : 0};
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        TTF_Font* f = Font(px, bold);
        if (!f) return nullptr;
        const SDL_Color ink{Uint8(rgb >> 16 & 255), Uint8(rgb >> 8 & 255), Uint8(rgb & 255), 255};
        if (wrapWidth > 0) TTF_SetFontWrappedAlign(f, key.align);
        SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, Uint32(wrapWidth))
                                       : TTF_RenderUTF8_Blended(f, text.c_str(), ink);
        if (!s) return nullptr;
        SDL_Texture* t = MakeTexture(s);
        TextEntry e{t, s->w, s->h, frame, nullptr, nullptr};
        SDL_FreeSurface(s);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        auto [pos, ok] = texts.emplace(std::move(key), e);
        pos->second.key = &pos->first;
        return &pos->second;
    }

    // A shrink-to-fit text's size and cut for its box. Measuring shapes the whole
    // text: a label is measured once, not on every frame that draws it.
    struct FitKey {
        std::string text;
        int px;
        bool bold;
        int boxW;
        bool operator<(const FitKey& o) const {
            return std::tie(px, bold, boxW, text) < std::tie(o.px, o.bold, o.boxW, o.text);
        }
    };
    struct FitEntry {
        int px;
        std::string text;  // empty: nothing fits
        long long lastUsed;
    };
    std::map<FitKey, FitEntry> fits;
    const FitEntry* Fitted(const std::string& original, int px, bool bold, int boxW) {
        FitKey key{original, px, bold, boxW};
        if (auto it = fits.find(key); it != fits.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        TTF_Font* f = Font(px, bold);
        if (!f) return nullptr;
        std::string text = original;
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
        if (w > boxW) {
            // Shrink down to 60% of the size, then cut with an ellipsis.
            const int minPx = std::max(4, int(px * 0.6f));
            px = std::max(minPx, int(float(px) * float(boxW) / float(w)));
            f = Font(px, bold);
            if (!f) return nullptr;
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
        }
        auto [pos, ok] = fits.emplace(std::move(key), FitEntry{px, std::move(text), frame});
        return &pos->second;
    }

    // A text's pixels for drawing it turned: rendered again once, as its texture was.
    const PixelSource* TurnedText(TextEntry& e) {
        if (e.turned) return e.turned->empty() ? nullptr : e.turned.get();
        e.turned = std::make_shared<PixelSource>();
        if (!e.key) return nullptr;
        const TextKey& key = *e.key;
        TTF_Font* f = Font(key.px, key.bold);
        if (!f) return nullptr;
        const SDL_Color ink{Uint8(key.rgb >> 16 & 255), Uint8(key.rgb >> 8 & 255), Uint8(key.rgb & 255), 255};
        if (key.wrapWidth > 0) TTF_SetFontWrappedAlign(f, key.align);
        SDL_Surface* s = key.wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), ink, Uint32(key.wrapWidth))
                                           : TTF_RenderUTF8_Blended(f, key.text.c_str(), ink);
        if (!s) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return nullptr;
        *e.turned = PixelSource::FromRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, RedHigh());
        SDL_FreeSurface(rgba);
        return e.turned->empty() ? nullptr : e.turned.get();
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
        // A pulsing picture comes back to each of its sizes once a beat: stretched copies
        // are kept long enough to be used again, up to a bound per picture.
        std::unordered_map<uint64_t, int> perPicture;
        for (auto it = scaled.rbegin(); it != scaled.rend(); ++it) ++perPicture[it->first.id];
        for (auto it = scaled.begin(); it != scaled.end();) {
            int& left = perPicture[it->first.id];
            const bool crowded = left > kScaledPerPicture && frame - it->second.lastUsed > 2;
            --left;
            if (it->second.image.expired() || frame - it->second.lastUsed > 900 || crowded) {
                SDL_DestroyTexture(it->second.tex);
                it = scaled.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = holes.begin(); it != holes.end();) {
            if (it->second.image.expired()) it = holes.erase(it);
            else ++it;
        }
        perPicture.clear();
        for (auto it = sources.rbegin(); it != sources.rend(); ++it) ++perPicture[it->first.id];
        for (auto it = sources.begin(); it != sources.end();) {
            int& left = perPicture[it->first.id];
            const bool crowded = left > kScaledPerPicture && frame - it->second.lastUsed > 2;
            --left;
            if (it->second.image.expired() || frame - it->second.lastUsed > 900 || crowded) it = sources.erase(it);
            else ++it;
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > 120) {
                SDL_DestroyTexture(it->second.tex);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = fits.begin(); it != fits.end();) {
            if (frame - it->second.lastUsed > 120) it = fits.erase(it);
            else ++it;
        }
    }
};

SdlRenderer::SdlRenderer() : impl_(std::make_unique<Impl>()) {}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    EnsureSdlMediaLibraries();
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (!r->impl_->Retarget(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                            SDL_PIXELFORMAT_RGBA32)))
        return nullptr;
    return r;
}

void SdlRenderer::ResizeOffscreen(int width, int height) {
    if (!impl_->surface) return;
    if (impl_->window || (impl_->surface->w == width && impl_->surface->h == height)) return;
    SDL_Surface* old = impl_->surface;
    // Textures belong to the old renderer.
    impl_->Retarget(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FreeSurface(old);
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(void* sdlWindow) {
    EnsureSdlMediaLibraries();
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    auto* win = static_cast<SDL_Window*>(sdlWindow);
    r->impl_->window = win;
    r->impl_->ownsSurface = false;
    // The window's pixels in plain memory (shared with the display server where it can),
    // not a texture on a GL context: a frame then sends only the areas it redrew, where a
    // GL swap would copy the whole window every frame, even on a software GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!r->impl_->SyncWindowSurface()) return nullptr;
    return r;
}

void SdlRenderer::Begin(int, int, Color clear) {
    ++impl_->frame;
    impl_->SyncWindowSurface();
    impl_->Clip(nullptr);
    if (impl_->keepPicture) {
        impl_->keepPicture = false;
        return;
    }
    impl_->presentWhole = true;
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
        impl_->Clip(nullptr);
        return;
    }
    SDL_Rect r{int(std::floor(clip->x)), int(std::floor(clip->y)), int(std::ceil(clip->w)), int(std::ceil(clip->h))};
    if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};
    impl_->Clip(&r);
}

void SdlRenderer::Quad(const DrawQuad& q) {
    // The plain white square tinted (shades, bars) is a filled rectangle: the
    // software renderer fills and blends those far faster than it copies a tinted picture.
    const bool plain = q.picture == Art::White() && q.fill == FillMode::None && std::fabs(q.angleDeg) < 0.01f;
    if (!q.picture || plain) {
        Rect({q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x, q.size.y}, q.color);
        return;
    }
    const int pw = int(std::lround(q.size.x)), ph = int(std::lround(q.size.y));
    const uint32_t tint = uint32_t(ToByte(q.color.r)) << 16 | uint32_t(ToByte(q.color.g)) << 8 | ToByte(q.color.b);
    if (std::fabs(q.angleDeg) >= 0.01f && q.fill == FillMode::None && impl_->ownTurn && impl_->PixelAccess() && pw > 0 &&
        ph > 0 && pw <= 4096 && ph <= 4096) {
        // Turned: tinted once (and shrunk once, where it is drawn smaller: sampling four
        // pixels of a larger picture would lose its detail), then drawn turned
        // straight into the pixels. A picture drawn larger is read at its own size,
        // the least memory to go through.
        q.picture->Realize();
        const bool larger = pw >= q.picture->width && ph >= q.picture->height;
        if (const PixelSource* src = impl_->SourcePicture(q.picture, larger ? q.picture->width : pw,
                                                          larger ? q.picture->height : ph, tint)) {
            src->DrawTurned(impl_->PixelTarget(), q.center.x, q.center.y, q.size.x, q.size.y, q.angleDeg,
                            ToByte(q.color.a));
            return;
        }
    }
    if (std::fabs(q.angleDeg) < 0.01f && q.fill == FillMode::None && q.color.a < 1.f && impl_->PixelAccess() && pw > 0 &&
        ph > 0 && pw <= 4096 && ph <= 4096) {
        // See-through (a pulsing glow, a fading panel): SDL's copy with its alpha
        // scaled blends pixel by pixel in its slowest loop, transparent ones included.
        if (const PixelSource* src = impl_->SourcePicture(q.picture, pw, ph, tint)) {
            src->DrawAt(impl_->PixelTarget(), int(std::round(q.center.x - q.size.x * 0.5f)),
                        int(std::round(q.center.y - q.size.y * 0.5f)), ToByte(q.color.a));
            return;
        }
    }
    SDL_Texture* t = impl_->Texture(q.picture);
    if (!t) return;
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
    if (baked && q.fill == FillMode::None && q.color.a >= 1.f) {
        const Impl::TexEntry* entry = impl_->ScaledEntry(q.picture, pw, ph, tint);
        const SDL_Rect core = entry && !entry->opaque ? entry->core : SDL_Rect{0, 0, 0, 0};
        if (core.w * core.h >= 4096 && core.w * core.h * 4 >= pw * ph) {
            // The edge blends, band by band; the opaque inside is copied as it is, which
            // is what blending an opaque pixel gives, at a fraction of the cost.
            const std::array<SDL_Rect, 4> bands = Ring({0, 0, pw, ph}, core);
            auto copy = [&](const SDL_Rect& part) {
                if (part.w <= 0 || part.h <= 0) return;
                const SDL_FRect to{dst.x + float(part.x), dst.y + float(part.y), float(part.w), float(part.h)};
                SDL_RenderCopyF(impl_->renderer, t, &part, &to);
            };
            for (const SDL_Rect& b : bands) copy(b);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            copy(core);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            return;
        }
    }
    if (std::fabs(q.angleDeg) < 0.01f)
        SDL_RenderCopyF(impl_->renderer, t, &src, &dst);  // the plain copy is much cheaper in software
    else
        SDL_RenderCopyExF(impl_->renderer, t, &src, &dst, double(q.angleDeg), nullptr, SDL_FLIP_NONE);
}

namespace {

// Where a text lands: its texture (in its colour, shrunk or cut to fit) and the pixels it covers.
bool LayoutText(SdlRenderer::Impl& im, const DrawText& t, const SdlRenderer::Impl::TextEntry*& entry, SDL_FRect& dst);

}  // namespace

void SdlRenderer::Text(const DrawText& t) {
    const Impl::TextEntry* e = nullptr;
    SDL_FRect dst;
    if (!LayoutText(*impl_, t, e, dst)) return;
    if (std::fabs(t.angleDeg) >= 0.01f && impl_->ownTurn && impl_->PixelAccess()) {
        if (const PixelSource* src = impl_->TurnedText(const_cast<Impl::TextEntry&>(*e))) {
            src->DrawTurned(impl_->PixelTarget(), dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f, dst.w, dst.h, t.angleDeg,
                            ToByte(t.color.a));
            return;
        }
    }
    SDL_SetTextureAlphaMod(e->tex, ToByte(t.color.a));
    if (std::fabs(t.angleDeg) < 0.01f)
        SDL_RenderCopyF(impl_->renderer, e->tex, nullptr, &dst);
    else
        SDL_RenderCopyExF(impl_->renderer, e->tex, nullptr, &dst, double(t.angleDeg), nullptr, SDL_FLIP_NONE);
}

namespace {

bool LayoutText(SdlRenderer::Impl& im, const DrawText& t, const SdlRenderer::Impl::TextEntry*& entry, SDL_FRect& dst) {
    if (t.text.empty()) return false;
    int px = int(std::round(t.fontPx));
    if (px < 4) return false;
    TTF_Font* f = im.Font(px, t.bold);
    if (!f) return false;
    std::string text = t.text;
    const int boxW = int(t.box.x);
    int wrapWidth = t.wrap && boxW > 0 ? boxW : 0;
    if (t.shrinkToFit && boxW > 0 && !t.wrap) {
        const SdlRenderer::Impl::FitEntry* fit = im.Fitted(text, px, t.bold, boxW);
        if (!fit || fit->text.empty()) return false;
        px = fit->px;
        text = fit->text;
    }
    const uint32_t rgb = uint32_t(ToByte(t.color.r)) << 16 | uint32_t(ToByte(t.color.g)) << 8 | ToByte(t.color.b);
    // Wrapped lines line up as the text does: left, centred or right.
    const int align = t.align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                      : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER;
    const SdlRenderer::Impl::TextEntry* e = im.TextTexture(text, px, t.bold, wrapWidth, rgb, align);
    if (!e || !e->tex) return false;
    float x = t.center.x - float(e->w) * 0.5f;
    if (t.align == TextAlign::Left) x = t.center.x - t.box.x * 0.5f;
    if (t.align == TextAlign::Right) x = t.center.x + t.box.x * 0.5f - float(e->w);
    dst = SDL_FRect{x, t.center.y - float(e->h) * 0.5f, float(e->w), float(e->h)};
    entry = e;
    return true;
}

// The whole pixels a rectangle turned about its centre may touch, with a margin for rounding.
SDL_Rect Cover(const SDL_FRect& r, float angleDeg) {
    float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    if (std::fabs(angleDeg) >= 0.01f) {
        const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
        const float a = angleDeg * 3.14159265f / 180.f;
        const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        const float hw = (r.w * c + r.h * s) * 0.5f, hh = (r.w * s + r.h * c) * 0.5f;
        x0 = cx - hw; x1 = cx + hw; y0 = cy - hh; y1 = cy + hh;
    }
    const int ix0 = int(std::floor(x0)) - 2, iy0 = int(std::floor(y0)) - 2;
    const int ix1 = int(std::ceil(x1)) + 2, iy1 = int(std::ceil(y1)) + 2;
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

SDL_Rect ClipRectOf(const ScreenRect& clip) {
    SDL_Rect r{int(std::floor(clip.x)), int(std::floor(clip.y)), int(std::ceil(clip.w)), int(std::ceil(clip.h))};
    if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};
    return r;
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

long long Area(const SDL_Rect& r) { return r.w > 0 && r.h > 0 ? (long long)r.w * r.h : 0; }

// A few rectangles covering every changed pixel: nearby ones are merged, so a
// walking token and a pulsing light far apart stay two small areas.
struct DirtyAreas {
    static constexpr size_t kMax = 6;
    std::vector<SDL_Rect> rects;
    void Add(SDL_Rect r) {
        if (Area(r) == 0) return;
        for (;;) {
            bool merged = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                const SDL_Rect u = Union(rects[i], r);
                if (Overlap(rects[i], r) || Area(u) <= Area(rects[i]) + Area(r)) {
                    r = u;
                    rects.erase(rects.begin() + long(i));
                    merged = true;
                    break;
                }
            }
            if (!merged) break;
        }
        rects.push_back(r);
        while (rects.size() > kMax) {
            // Merge the pair whose union wastes least.
            size_t bi = 0, bj = 1;
            long long best = -1;
            for (size_t i = 0; i < rects.size(); ++i)
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    const long long waste = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                    if (best < 0 || waste < best) { best = waste; bi = i; bj = j; }
                }
            rects[bi] = Union(rects[bi], rects[bj]);
            rects.erase(rects.begin() + long(bj));
        }
    }
};

}  // namespace

void SdlRenderer::End() {
    SDL_RenderFlush(impl_->renderer);
    if (impl_->window) {
        if (impl_->presentWhole || impl_->presentRects.empty())
            SDL_UpdateWindowSurface(impl_->window);
        else
            SDL_UpdateWindowSurfaceRects(impl_->window, impl_->presentRects.data(), int(impl_->presentRects.size()));
    }
    if (impl_->frame % 60 == 0) impl_->Evict();
}

void SdlRenderer::Invalidate() {
    impl_->keptValid = false;
    impl_->layer.Drop();
}

void SdlRenderer::SetLayers(bool on) {
    impl_->layersOn = on;
    impl_->layer.Drop();
}

void SdlRenderer::SetLayerSettleFrames(int frames) { impl_->settleFrames = std::max(1, frames); }

void SdlRenderer::SetOwnTurnedDrawing(bool on) { impl_->ownTurn = on; }

void SdlRenderer::DrawFrame(const DrawList& list) {
    Impl& im = *impl_;
    if (!im.SyncWindowSurface()) return;
    const long long now = ++im.drawCalls;
    // Each drawing call with the clip it is drawn under.
    std::vector<Impl::Item> items;
    items.reserve(list.commands.size());
    {
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const DrawCommand& c = list.commands[i];
            if (c.kind == DrawCommand::Kind::Clip) {
                clipped = c.clipOn;
                if (clipped) clip = ClipRectOf(c.rect);
                continue;
            }
            items.push_back({i, clipped, clip, {0, 0, -1, -1}, now});
        }
    }
    auto sameItem = [&](const Impl::Item& a, const DrawList& la, const Impl::Item& b, const DrawList& lb) {
        if (a.clipped != b.clipped) return false;
        if (a.clipped && (a.clip.x != b.clip.x || a.clip.y != b.clip.y || a.clip.w != b.clip.w || a.clip.h != b.clip.h))
            return false;
        return la.commands[a.command] == lb.commands[b.command];
    };
    auto bounds = [&](Impl::Item& it) {
        const DrawCommand& c = list.commands[it.command];
        SDL_Rect b{0, 0, 0, 0};
        switch (c.kind) {
            case DrawCommand::Kind::Rect: b = Cover({c.rect.x, c.rect.y, c.rect.w, c.rect.h}, 0); break;
            case DrawCommand::Kind::Quad: {
                const DrawQuad& q = c.quad;
                b = Cover({q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x, q.size.y}, q.angleDeg);
                break;
            }
            case DrawCommand::Kind::Text: {
                const Impl::TextEntry* e = nullptr;
                SDL_FRect dst;
                if (LayoutText(im, c.text, e, dst)) b = Cover(dst, c.text.angleDeg);
                break;
            }
            case DrawCommand::Kind::Clip: break;
        }
        if (it.clipped) {
            SDL_Rect out;
            if (!SDL_IntersectRect(&b, &it.clip, &out)) out = {0, 0, 0, 0};
            b = out;
        }
        it.bounds = b;
    };
    auto keep = [](Impl::Item& is, const Impl::Item& was) {
        is.bounds = was.bounds;
        is.changedAt = was.changedAt;
    };

    // The pixels a picture drawn in place leaves as they are: its clear middle on
    // screen, less a margin for the smoothing of a stretched copy.
    auto screenHole = [&](const DrawCommand& c) -> SDL_Rect {
        if (c.kind != DrawCommand::Kind::Quad) return {0, 0, 0, 0};
        const DrawQuad& q = c.quad;
        if (!q.picture || q.picture == Art::White() || q.fill != FillMode::None || std::fabs(q.angleDeg) >= 0.01f ||
            !(q.size.x > 0) || !(q.size.y > 0))
            return {0, 0, 0, 0};
        const Impl::Hole& h = im.HoleOf(q.picture);
        if (h.empty()) return {0, 0, 0, 0};
        const float kx = q.size.x / float(q.picture->width), ky = q.size.y / float(q.picture->height);
        const float left = q.center.x - q.size.x * 0.5f, top = q.center.y - q.size.y * 0.5f;
        const int margin = 2 + int(std::ceil(std::max(kx, ky)));
        const int x0 = int(std::ceil(left + float(h.x0) * kx)) + margin, y0 = int(std::ceil(top + float(h.y0) * ky)) + margin;
        const int x1 = int(std::floor(left + float(h.x1) * kx)) - margin, y1 = int(std::floor(top + float(h.y1) * ky)) - margin;
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    };
    // A call that changed in place: where it was and where it is, less the middle both
    // leave clear (a pulsing frame redraws its band, not what it frames).
    auto addChange = [&](DirtyAreas& d, const Impl::Item& was, const DrawCommand& wc, const Impl::Item& is,
                         const DrawCommand& ic) {
        const SDL_Rect h1 = screenHole(wc), h2 = screenHole(ic);
        SDL_Rect hole, in;
        const SDL_Rect u = Union(was.bounds, is.bounds);
        if (Area(h1) > 0 && Area(h2) > 0 && SDL_IntersectRect(&h1, &h2, &hole) && SDL_IntersectRect(&hole, &u, &in) &&
            Area(in) * 4 > Area(u)) {
            for (const SDL_Rect& band : Ring(u, in)) d.Add(band);
            return;
        }
        d.Add(was.bounds);
        d.Add(is.bounds);
    };

    const bool whole = !im.keptValid || list.width != im.kept.width || list.height != im.kept.height ||
                       !(list.clear == im.kept.clear);
    const std::vector<Impl::Item>& old = im.keptItems;
    DirtyAreas dirty;
    size_t firstChange = items.size();  // the first call that differs from the last frame's
    if (!whole) {
        size_t p = 0;
        while (p < old.size() && p < items.size() && sameItem(old[p], im.kept, items[p], list)) {
            keep(items[p], old[p]);
            ++p;
        }
        size_t sfx = 0;
        while (sfx < old.size() - p && sfx < items.size() - p &&
               sameItem(old[old.size() - 1 - sfx], im.kept, items[items.size() - 1 - sfx], list)) {
            keep(items[items.size() - 1 - sfx], old[old.size() - 1 - sfx]);
            ++sfx;
        }
        const size_t oldMid = old.size() - p - sfx, newMid = items.size() - p - sfx;
        if (oldMid == newMid) {
            // The same calls, some changed: only the changed ones, old and new places.
            for (size_t k = p; k < p + newMid; ++k) {
                if (sameItem(old[k], im.kept, items[k], list)) {
                    keep(items[k], old[k]);
                    continue;
                }
                firstChange = std::min(firstChange, k);
                bounds(items[k]);
                addChange(dirty, old[k], im.kept.commands[old[k].command], items[k], list.commands[items[k].command]);
            }
        } else {
            firstChange = p;
            for (size_t k = p; k < p + oldMid; ++k) dirty.Add(old[k].bounds);
            for (size_t k = p; k < p + newMid; ++k) {
                bounds(items[k]);
                dirty.Add(items[k].bounds);
            }
        }
    } else {
        for (auto& it : items) bounds(it);
    }

    const SDL_Rect screen{0, 0, list.width, list.height};
    const long long screenArea = std::max<long long>(1, Area(screen));
    auto clipAll = [&](DirtyAreas& d) {
        long long area = 0;
        for (SDL_Rect& r : d.rects) {
            SDL_Rect out;
            r = SDL_IntersectRect(&r, &screen, &out) ? out : SDL_Rect{0, 0, 0, 0};
            area += Area(r);
        }
        return area;
    };
    long long dirtyArea = clipAll(dirty);

    // The layer: the calls below `top` come from it, the others are drawn over it.
    // It gives up the calls from the first changed one up (drawn again without them
    // where they were), and takes in settled calls below the first changed one: what
    // lies above a change is drawn again only where it overlaps it, so it is never
    // worth drawing into the layer. A layer is made once changes go on for a few
    // frames; a single change is cheaper drawn as it is.
    LayerCache& layer = im.layer;
    bool layered = false;
    // The layer is copied to and from the target's pixels as the list's screen: a
    // target of another size (a browser canvas that has not followed a resize yet)
    // is drawn without it.
    const bool sameSize = im.surface && im.surface->w == list.width && im.surface->h == list.height;
    if (whole || !im.layersOn || !im.PixelAccess() || !sameSize) {
        layer.Drop();
        im.busyFrames = 0;
        im.lowestChange = ~size_t(0);
    } else if (layer.valid() && layer.width() == list.width && layer.height() == list.height) {
        layered = true;
    } else if (dirtyArea > 0) {
        im.lowestChange = std::min(im.lowestChange, firstChange);
        layered = ++im.busyFrames >= Impl::kBusyFramesForLayer;
    }
    DirtyAreas layerDirty;
    size_t top = items.size();
    bool takeScreen = false;
    if (layered) {
        size_t keepN = 0;
        if (!layer.valid() || layer.width() != list.width || layer.height() != list.height) {
            // The screen shows the last picture whole: it is the layer of all its calls.
            takeScreen = true;
            layer.Reset(list.width, list.height);
            layer.SetCount(old.size());
            keepN = std::min({old.size(), firstChange, im.lowestChange});
            im.busyFrames = 0;
            im.lowestChange = ~size_t(0);
        } else {
            keepN = std::min({layer.count(), old.size(), firstChange});
        }
        const size_t held = std::min(layer.count(), old.size());
        for (size_t k = keepN; k < held; ++k) layerDirty.Add(old[k].bounds);
        top = keepN;
        // A frame that changes nothing takes nothing in: nothing above would be drawn again.
        const size_t growTo = dirtyArea > 0 ? firstChange : keepN;
        while (top < growTo && now - items[top].changedAt >= im.settleFrames) ++top;
        for (size_t k = keepN; k < top; ++k) layerDirty.Add(items[k].bounds);
    }
    long long layerArea = clipAll(layerDirty);

    bool redrawWhole = whole;
    bool coversScreen = false;
    if (!whole) {
        if (layered) {
            // Large areas are done as one: the layer drawn again whole, or the screen
            // composed whole from it.
            if (layerArea * 10 > screenArea * 6) {
                layerDirty.rects = {screen};
                dirty.rects.clear();
                layerArea = screenArea;
                coversScreen = true;
            } else if ((dirtyArea + layerArea) * 10 > screenArea * 6) {
                dirty.rects = {screen};
                dirtyArea = screenArea;
                coversScreen = true;
            }
        } else {
            redrawWhole = dirtyArea * 10 > screenArea * 6;
        }
    }

    stats_.lastLayerShare = 0;
    if (redrawWhole) {
        DrawWhole(list);
        layer.Drop();
        ++stats_.wholeFrames;
        stats_.lastRedrawnShare = 1;
    } else if (dirtyArea > 0 || layerArea > 0) {
        // Begin without clearing: the kept picture stays, each area is drawn again.
        im.keepPicture = true;
        im.presentWhole = false;
        im.presentRects.clear();
        for (const DirtyAreas* d : {&layerDirty, &dirty})
            for (const SDL_Rect& r : d->rects)
                if (Area(r) > 0) im.presentRects.push_back(r);
        Begin(list.width, list.height, list.clear);
        const SDL_Color clear{ToByte(list.clear.r), ToByte(list.clear.g), ToByte(list.clear.b), 255};
        auto drawRange = [&](size_t from, size_t to, const SDL_Rect& d) {
            for (size_t i = from; i < to; ++i) {
                const Impl::Item& it = items[i];
                if (!Overlap(it.bounds, d)) continue;
                SDL_Rect clip = d;
                if (it.clipped && !SDL_IntersectRect(&it.clip, &d, &clip)) continue;
                im.Clip(&clip);
                const DrawCommand& c = list.commands[it.command];
                switch (c.kind) {
                    case DrawCommand::Kind::Quad: Quad(c.quad); break;
                    case DrawCommand::Kind::Text: Text(c.text); break;
                    case DrawCommand::Kind::Rect: Rect(c.rect, c.color); break;
                    case DrawCommand::Kind::Clip: break;
                }
            }
        };
        auto fresh = [&](const SDL_Rect& d) {
            im.Clip(&d);
            SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(im.renderer, clear.r, clear.g, clear.b, 255);
            SDL_RenderFillRect(im.renderer, &d);
        };
        auto pixels = [&] {
            SDL_RenderFlush(im.renderer);
            return static_cast<uint32_t*>(im.surface->pixels);
        };
        const int pitchPx = im.surface->pitch / 4;
        auto area = [](const SDL_Rect& r) { return LayerCache::Area{r.x, r.y, r.w, r.h}; };
        if (takeScreen) layer.Take(pixels(), pitchPx, area(screen));
        if (layered) {
            for (const SDL_Rect& d : layerDirty.rects) {
                if (Area(d) == 0) continue;
                fresh(d);
                drawRange(0, top, d);
                layer.Take(pixels(), pitchPx, area(d));
                drawRange(top, items.size(), d);
            }
            for (const SDL_Rect& d : dirty.rects) {
                if (Area(d) == 0) continue;
                layer.Put(pixels(), pitchPx, area(d));
                drawRange(top, items.size(), d);
            }
            layer.SetCount(top);
            layer.MarkValid();
            if (layerArea > 0) {
                ++stats_.layerFrames;
                stats_.lastLayerShare = double(layerArea) / double(screenArea);
            }
        } else {
            for (const SDL_Rect& d : dirty.rects) {
                if (Area(d) == 0) continue;
                fresh(d);
                drawRange(0, items.size(), d);
            }
        }
        im.Clip(nullptr);
        End();
        if (coversScreen) ++stats_.wholeFrames;
        else ++stats_.partialFrames;
        stats_.lastRedrawnShare = std::min(1.0, double(dirtyArea + layerArea) / double(screenArea));
    } else {
        stats_.lastRedrawnShare = 0;
    }
    stats_.layerCommands = layer.valid() ? (layer.count() < items.size() ? items[layer.count()].command
                                                                         : list.commands.size())
                                         : 0;
    im.kept = list;
    im.keptItems = std::move(items);
    im.keptValid = true;
}

namespace {

// The pixels an opaque fill of `r` covers: the software renderer cuts the corner to
// whole pixels and the size to whole pixels, at least one.
SDL_Rect FillPixels(const ScreenRect& r) {
    return {int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)};
}

// `from` less every rectangle of `covers` (in pieces); false when the pieces would be
// too many to be worth it.
bool Subtract(std::vector<SDL_Rect>& pieces, const SDL_Rect& cover) {
    constexpr size_t kMostPieces = 32;
    std::vector<SDL_Rect> next;
    for (const SDL_Rect& o : pieces) {
        SDL_Rect in;
        if (!SDL_IntersectRect(&o, &cover, &in)) {
            next.push_back(o);
            continue;
        }
        for (const SDL_Rect& p : Ring(o, in))
            if (p.w > 0 && p.h > 0) next.push_back(p);
    }
    if (next.size() > kMostPieces) return false;
    pieces = std::move(next);
    return true;
}

// The pixels a call surely makes opaque whatever lies under them; empty when none.
SDL_Rect OpaqueCover(SdlRenderer::Impl& im, const DrawCommand& c) {
    if (c.kind == DrawCommand::Kind::Rect) return c.color.a >= 1.f ? FillPixels(c.rect) : SDL_Rect{0, 0, 0, 0};
    if (c.kind != DrawCommand::Kind::Quad) return {0, 0, 0, 0};
    // As Quad draws it: a plain square is a fill; a picture at another size or tint is
    // a stretched copy put down at whole pixels, opaque whole or in its core.
    const DrawQuad& q = c.quad;
    if (std::fabs(q.angleDeg) >= 0.01f || q.fill != FillMode::None || !(q.color.a >= 1.f)) return {0, 0, 0, 0};
    if (!q.picture || q.picture == Art::White())
        return FillPixels({q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x, q.size.y});
    const int pw = int(std::lround(q.size.x)), ph = int(std::lround(q.size.y));
    const uint32_t tint = uint32_t(ToByte(q.color.r)) << 16 | uint32_t(ToByte(q.color.g)) << 8 | ToByte(q.color.b);
    if (!q.picture->realized() || pw <= 0 || ph <= 0 || pw > 4096 || ph > 4096 ||
        (pw == q.picture->width && ph == q.picture->height && tint == 0xFFFFFF))
        return {0, 0, 0, 0};
    const SdlRenderer::Impl::TexEntry* e = im.ScaledEntry(q.picture, pw, ph, tint);
    if (!e) return {0, 0, 0, 0};
    const int x = int(std::round(q.center.x - q.size.x * 0.5f)), y = int(std::round(q.center.y - q.size.y * 0.5f));
    if (e->opaque) return {x, y, pw, ph};
    if (e->core.w * e->core.h >= 4096 && e->core.w * e->core.h * 4 >= pw * ph)
        return {x + e->core.x, y + e->core.y, e->core.w, e->core.h};
    return {0, 0, 0, 0};
}

}  // namespace

void SdlRenderer::DrawWhole(const DrawList& list) {
    Impl& im = *impl_;
    // An opaque fill or copy replaces every pixel it covers, whatever lies under it:
    // the clear and the fills below one are drawn only where nothing opaque comes
    // later (a match's background under the board, the screen under the background).
    const size_t n = list.commands.size();
    std::vector<SDL_Rect> covers(n, SDL_Rect{0, 0, 0, 0});
    {
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
        for (size_t i = 0; i < n; ++i) {
            const DrawCommand& c = list.commands[i];
            if (c.kind == DrawCommand::Kind::Clip) {
                clipped = c.clipOn;
                if (clipped) clip = ClipRectOf(c.rect);
                continue;
            }
            SDL_Rect r = OpaqueCover(im, c);
            if (r.w <= 0 || r.h <= 0) continue;
            if (clipped && !SDL_IntersectRect(&r, &clip, &r)) continue;
            covers[i] = r;
        }
    }
    // What is left of the area at `from` once the covers after `after` are taken out.
    auto visible = [&](SDL_Rect from, size_t after, std::vector<SDL_Rect>& pieces) {
        pieces.assign(1, from);
        for (size_t j = after; j < n; ++j)
            if (covers[j].w > 0 && !Subtract(pieces, covers[j])) {
                pieces.assign(1, from);
                return;
            }
    };
    std::vector<SDL_Rect> pieces;
    im.keepPicture = true;  // the clear is done below, where it shows
    Begin(list.width, list.height, list.clear);
    im.presentWhole = true;
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(im.renderer, ToByte(list.clear.r), ToByte(list.clear.g), ToByte(list.clear.b), 255);
    visible({0, 0, list.width, list.height}, 0, pieces);
    for (const SDL_Rect& p : pieces) SDL_RenderFillRect(im.renderer, &p);
    for (size_t i = 0; i < n; ++i) {
        const DrawCommand& c = list.commands[i];
        switch (c.kind) {
            case DrawCommand::Kind::Quad: Quad(c.quad); break;
            case DrawCommand::Kind::Text: Text(c.text); break;
            case DrawCommand::Kind::Rect:
                if (c.color.a >= 1.f) {
                    visible(FillPixels(c.rect), i + 1, pieces);
                    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(im.renderer, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b), 255);
                    for (const SDL_Rect& p : pieces) SDL_RenderFillRect(im.renderer, &p);
                } else {
                    Rect(c.rect, c.color);
                }
                break;
            case DrawCommand::Kind::Clip: SetClip(c.clipOn ? &c.rect : nullptr); break;
        }
    }
    End();
}

std::vector<uint8_t> SdlRenderer::ReadLayerPixels(int* width, int* height) {
    Impl& im = *impl_;
    std::vector<uint8_t> out;
    if (width) *width = im.layer.valid() ? im.layer.width() : 0;
    if (height) *height = im.layer.valid() ? im.layer.height() : 0;
    if (!im.layer.valid() || !im.surface) return out;
    const bool redHigh = im.RedHigh();
    const auto& px = im.layer.pixels();
    out.resize(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t p = px[i];
        const uint8_t hi = uint8_t(p >> 16), lo = uint8_t(p);
        out[i * 4] = redHigh ? hi : lo;
        out[i * 4 + 1] = uint8_t(p >> 8);
        out[i * 4 + 2] = redHigh ? lo : hi;
        out[i * 4 + 3] = im.surface->format->Amask ? uint8_t(p >> 24) : 255;
    }
    return out;
}

std::vector<uint8_t> SdlRenderer::ReadPixels(int* width, int* height) {
    int w = 0, h = 0;
    if (impl_->surface) {
        w = impl_->surface->w;
        h = impl_->surface->h;
    } else {
        SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    }
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    if (w <= 0 || h <= 0 || SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0)
        out.clear();
    if (width) *width = w;
    if (height) *height = h;
    return out;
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
