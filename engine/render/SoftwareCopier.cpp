#include "engine/render/SoftwareCopier.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace eng {

namespace {

// Scratch targets grow to the largest copy through them, up to this on either side; a larger copy is left
// to SDL (and its temporary surface).
constexpr int kMaxScratchSide = 2048;
// A cache page's side; a scaled copy larger than a quarter of it is not kept.
constexpr int kCacheSide = 1024;
constexpr int kMaxCachedSide = kCacheSide / 4;
// Slots of a page's table (a power of two); it takes at most half as many copies, so probes stay short.
constexpr size_t kCacheSlots = 8192;

uint32_t FormatOf(SDL_Texture* texture) {
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    return format;
}

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

Image Mirrored(const Image& image, int flip) {
    if (flip == 0) return image;
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        const int sy = (flip & 2) ? image.height - 1 - y : y;
        for (int x = 0; x < image.width; ++x)
            out.SetPixel(x, y, image.GetPixel((flip & 1) ? image.width - 1 - x : x, sy));
    }
    return out;
}

int ModulationOf(const SoftwareCopier::Copy& copy) {
    // SDL switches colour modulation on unless all three are full, alpha modulation unless alpha is.
    return ((copy.r & copy.g & copy.b) != 255 ? 1 : 0) | (copy.a != 255 ? 2 : 0);
}

// Whether SDL scales the copy: its destination in whole pixels (truncated, as SDL does) differs in size
// from the source.
bool Scaled(const SoftwareCopier::Copy& copy) {
    return static_cast<int>(copy.dw) != copy.sw || static_cast<int>(copy.dh) != copy.sh;
}

// SDL's test for a copy it scales through a temporary surface: scaled, and either reaching past the output
// or filtered (a linear scale of a blended or modulated source, such as text, always goes through one).
bool NeedsScratch(const SoftwareCopier::Copy& copy, Vec2 output, bool linear) {
    const int x = static_cast<int>(copy.dx), y = static_cast<int>(copy.dy);
    const int w = static_cast<int>(copy.dw), h = static_cast<int>(copy.dh);
    return Scaled(copy) && (linear || x < 0 || y < 0 || static_cast<float>(x + w) > output.x ||
                            static_cast<float>(y + h) > output.y);
}

size_t SlotOf(const SDL_Texture* source, int flip, int sx, int sy, int sw, int sh, int w, int h) {
    uint64_t k = reinterpret_cast<uintptr_t>(source);
    for (int v : {flip, sx, sy, sw, sh, w, h})
        k = (k ^ static_cast<uint32_t>(v)) * 0x100000001b3ull;
    return static_cast<size_t>(k ^ (k >> 29)) & (kCacheSlots - 1);
}

}  // namespace

bool UploadImage(SDL_Texture* texture, const Image& image) {
    const uint32_t format = FormatOf(texture);
    if (format == SDL_PIXELFORMAT_RGBA32)
        return SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4) == 0;
    std::vector<uint8_t> converted(image.rgba.size());
    if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                          format, converted.data(), image.width * 4) != 0)
        return false;
    return SDL_UpdateTexture(texture, nullptr, converted.data(), image.width * 4) == 0;
}

SoftwareCopier::SoftwareCopier(SDL_Renderer* renderer) : sdl_(renderer) {
    // Enough for every atlas page and the font in every variant, so steady drawing never grows the lists.
    sources_.reserve(16);
    variants_.reserve(128);
}

SoftwareCopier::~SoftwareCopier() {
    for (const Variant& v : variants_)
        SDL_DestroyTexture(v.texture);
    for (const Scratch& s : scratch_) {
        if (s.texture) SDL_DestroyTexture(s.texture);
    }
    for (const CachePage& c : cache_) {
        if (c.texture) SDL_DestroyTexture(c.texture);
    }
}

int SoftwareCopier::cachedCopies() const {
    int n = 0;
    for (const CachePage& c : cache_)
        n += static_cast<int>(c.entries.size());
    return n;
}

void SoftwareCopier::AddSource(SDL_Texture* texture, Image pixels) {
    RemoveSource(texture);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &mode);
    sources_.push_back({texture, std::move(pixels), static_cast<int>(mode)});
}

void SoftwareCopier::RemoveSource(SDL_Texture* texture) {
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [&](const Source& s) { return s.texture == texture; }),
                   sources_.end());
    variants_.erase(std::remove_if(variants_.begin(), variants_.end(),
                                   [&](const Variant& v) {
                                       if (v.source != texture) return false;
                                       SDL_DestroyTexture(v.texture);
                                       return true;
                                   }),
                    variants_.end());
    // A later texture may come at the same address: a page that kept copies of this one starts afresh (its
    // pixels are overwritten as it fills again).
    for (CachePage& c : cache_) {
        const bool kept = std::any_of(c.entries.begin(), c.entries.end(),
                                      [&](const Cached& e) { return e.source == texture; });
        if (!kept) continue;
        c.entries.clear();
        std::fill(c.slots.begin(), c.slots.end(), -1);
        c.full = false;
        c.shelfX = c.shelfY = c.shelfH = 0;
    }
}

bool SoftwareCopier::Prepare(SDL_Texture* texture, const Vec2 (&p)[4], const float (&us)[4],
                             const float (&vs)[4], Rgba8 color, Copy& copy) const {
    // The texture's u axis along x: SDL would copy a rectangle turned by a quarter without turning it.
    const bool rectangle = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
    if (!rectangle) return false;
    const auto source =
        std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.texture == texture; });
    if (source == sources_.end()) return false;
    // As SDL reads the rectangle: from its top-left corner (output y runs down) to the bottom-right one,
    // with the texture coordinates there turned into texels by truncation.
    int tl = 0, br = 0;
    for (int i = 1; i < 4; ++i) {
        if (p[i].x <= p[tl].x && p[i].y <= p[tl].y) tl = i;
        if (p[i].x >= p[br].x && p[i].y >= p[br].y) br = i;
    }
    const float texW = static_cast<float>(source->pixels.width);
    const float texH = static_cast<float>(source->pixels.height);
    copy = Copy{};
    copy.texture = texture;
    copy.sx = static_cast<int>(us[tl] * texW);
    copy.sy = static_cast<int>(vs[tl] * texH);
    copy.sw = static_cast<int>(us[br] * texW - static_cast<float>(copy.sx));
    copy.sh = static_cast<int>(vs[br] * texH - static_cast<float>(copy.sy));
    if (copy.sw < 0) {
        copy.flip |= 1;
        copy.sw = -copy.sw;
        copy.sx -= copy.sw;
    }
    if (copy.sh < 0) {
        copy.flip |= 2;
        copy.sh = -copy.sh;
        copy.sy -= copy.sh;
    }
    // The same texels in the mirror image.
    if (copy.flip & 1) copy.sx = source->pixels.width - copy.sx - copy.sw;
    if (copy.flip & 2) copy.sy = source->pixels.height - copy.sy - copy.sh;
    copy.dx = p[tl].x;
    copy.dy = p[tl].y;
    copy.dw = p[br].x - p[tl].x;
    copy.dh = p[br].y - p[tl].y;
    copy.r = color.r, copy.g = color.g, copy.b = color.b, copy.a = color.a;
    return true;
}

SDL_Texture* SoftwareCopier::VariantOf(SDL_Texture* source, int flip, int modulation, bool scaled,
                                       bool toScratch) {
    for (const Variant& v : variants_) {
        if (v.source == source && v.flip == flip && v.modulation == modulation && v.scaled == scaled &&
            v.toScratch == toScratch)
            return v.texture;
    }
    const auto s =
        std::find_if(sources_.begin(), sources_.end(), [&](const Source& x) { return x.texture == source; });
    if (s == sources_.end()) return nullptr;
    const Image image = Mirrored(s->pixels, flip);
    SDL_Texture* t =
        SDL_CreateTexture(sdl_, FormatOf(source), SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) return nullptr;
    ++texturesMade_;
    UploadImage(t, image);
    SDL_SetTextureScaleMode(t, static_cast<SDL_ScaleMode>(s->scaleMode));
    SDL_SetTextureBlendMode(t, toScratch ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    variants_.push_back({source, flip, modulation, scaled, toScratch, t});
    return t;
}

bool SoftwareCopier::IsLinear(SDL_Texture* source) const {
    for (const Source& s : sources_) {
        if (s.texture == source) return s.scaleMode == SDL_ScaleModeLinear;
    }
    return false;
}

SDL_Texture* SoftwareCopier::ScratchFor(int modulation, uint32_t format, int w, int h) {
    Scratch& s = scratch_[modulation];
    if (s.texture && w <= s.w && h <= s.h && s.format == format) return s.texture;
    if (w > kMaxScratchSide || h > kMaxScratchSide) return nullptr;
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.w = PowerOfTwoAtLeast(std::max(w, s.w));
    s.h = PowerOfTwoAtLeast(std::max(h, s.h));
    s.format = format;
    s.texture = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, s.w, s.h);
    if (!s.texture) {
        s.w = s.h = 0;
        return nullptr;
    }
    ++texturesMade_;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    return s.texture;
}

bool SoftwareCopier::OpaqueOrClear(const Copy& copy) const {
    for (const Source& s : sources_) {
        if (s.texture != copy.texture) continue;
        // The mirror image has the same alphas, mirrored: look at the texels it takes them from.
        const int x0 = (copy.flip & 1) ? s.pixels.width - copy.sx - copy.sw : copy.sx;
        const int y0 = (copy.flip & 2) ? s.pixels.height - copy.sy - copy.sh : copy.sy;
        for (int y = y0; y < y0 + copy.sh; ++y) {
            for (int x = x0; x < x0 + copy.sw; ++x) {
                const uint8_t a = s.pixels.GetPixel(x, y).a;
                if (a != 0 && a != 255) return false;
            }
        }
        return true;
    }
    return false;
}

bool SoftwareCopier::Cache(const Copy& copy, int modulation, int w, int h, bool opaqueOnly,
                           SDL_Texture** page, int* x, int* y) {
    CachePage& c = cache_[modulation];
    const uint32_t format = FormatOf(copy.texture);
    if (c.texture && c.format != format) return false;  // one format a page; the engine uses one
    size_t slot = SlotOf(copy.texture, copy.flip, copy.sx, copy.sy, copy.sw, copy.sh, w, h);
    for (; !c.slots.empty() && c.slots[slot] >= 0; slot = (slot + 1) & (kCacheSlots - 1)) {
        const Cached& e = c.entries[static_cast<size_t>(c.slots[slot])];
        if (e.source == copy.texture && e.flip == copy.flip && e.sx == copy.sx && e.sy == copy.sy &&
            e.sw == copy.sw && e.sh == copy.sh && e.w == w && e.h == h) {
            if (e.x < 0) return false;  // not to be kept
            *page = c.texture;
            *x = e.x;
            *y = e.y;
            return true;
        }
    }
    if (c.full || w > kMaxCachedSide || h > kMaxCachedSide) return false;
    if (!c.texture) {
        c.texture = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, kCacheSide, kCacheSide);
        if (!c.texture) {
            c.full = true;
            return false;
        }
        ++texturesMade_;
        c.format = format;
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        c.entries.reserve(kCacheSlots / 2);
        c.slots.assign(kCacheSlots, -1);
        slot = SlotOf(copy.texture, copy.flip, copy.sx, copy.sy, copy.sw, copy.sh, w, h);
    }
    if (c.shelfX + w > kCacheSide) {
        c.shelfY += c.shelfH;
        c.shelfX = c.shelfH = 0;
    }
    if (c.shelfY + h > kCacheSide || c.entries.size() >= kCacheSlots / 2) {
        c.full = true;
        return false;
    }
    if (opaqueOnly && !OpaqueOrClear(copy)) {
        c.slots[slot] = static_cast<int>(c.entries.size());
        c.entries.push_back({copy.texture, copy.flip, copy.sx, copy.sy, copy.sw, copy.sh, w, h, -1, -1});
        return false;
    }
    SDL_Texture* from = VariantOf(copy.texture, copy.flip, modulation, true, true);
    if (!from) return false;
    // As SDL does into its temporary surface: the source scaled without blending or modulation.
    const SDL_Rect src{copy.sx, copy.sy, copy.sw, copy.sh};
    const SDL_Rect to{c.shelfX, c.shelfY, w, h};
    SDL_SetRenderTarget(sdl_, c.texture);
    SDL_RenderCopy(sdl_, from, &src, &to);
    SDL_SetRenderTarget(sdl_, nullptr);
    c.slots[slot] = static_cast<int>(c.entries.size());
    c.entries.push_back({copy.texture, copy.flip, copy.sx, copy.sy, copy.sw, copy.sh, w, h, c.shelfX, c.shelfY});
    *page = c.texture;
    *x = c.shelfX;
    *y = c.shelfY;
    c.shelfX += w;
    c.shelfH = std::max(c.shelfH, h);
    return true;
}

void SoftwareCopier::Draw(const Copy& copy, Vec2 output) {
    const int w = static_cast<int>(copy.dw), h = static_cast<int>(copy.dh);
    if (!(copy.dw > 0.0f) || !(copy.dh > 0.0f)) return;  // SDL draws nothing
    if (copy.sw == 0 || copy.sh == 0) {
        // No texels between the corners (a solid fill from one texel): SDL fills the rectangle with the
        // colour instead.
        SDL_BlendMode mode;
        uint8_t r, g, b, a;
        SDL_GetRenderDrawBlendMode(sdl_, &mode);
        SDL_GetRenderDrawColor(sdl_, &r, &g, &b, &a);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, copy.r, copy.g, copy.b, copy.a);
        const SDL_FRect rect{copy.dx, copy.dy, copy.dw, copy.dh};
        SDL_RenderFillRectF(sdl_, &rect);
        SDL_SetRenderDrawBlendMode(sdl_, mode);
        SDL_SetRenderDrawColor(sdl_, r, g, b, a);
        return;
    }
    const int modulation = ModulationOf(copy);
    const SDL_Rect src{copy.sx, copy.sy, copy.sw, copy.sh};
    if (NeedsScratch(copy, output, IsLinear(copy.texture))) {
        SDL_Texture* page = nullptr;
        int px = 0, py = 0;
        if (Cache(copy, modulation, w, h, false, &page, &px, &py)) {
            // Scaled once before: blended unscaled from where it is kept.
            SDL_SetTextureColorMod(page, copy.r, copy.g, copy.b);
            SDL_SetTextureAlphaMod(page, copy.a);
            const SDL_Rect kept{px, py, w, h};
            const SDL_Rect out{static_cast<int>(copy.dx), static_cast<int>(copy.dy), w, h};
            SDL_RenderCopy(sdl_, page, &kept, &out);
            return;
        }
        SDL_Texture* from = VariantOf(copy.texture, copy.flip, modulation, true, true);
        SDL_Texture* scratch = ScratchFor(modulation, FormatOf(copy.texture), w, h);
        if (from && scratch) {
            // As SDL does with its temporary surface: the source scaled into it without blending or
            // modulation, then the result modulated and blended into place unscaled (clipped exactly).
            const SDL_Rect whole{0, 0, w, h};
            SDL_SetRenderTarget(sdl_, scratch);
            SDL_RenderCopy(sdl_, from, &src, &whole);
            SDL_SetRenderTarget(sdl_, nullptr);
            SDL_SetTextureColorMod(scratch, copy.r, copy.g, copy.b);
            SDL_SetTextureAlphaMod(scratch, copy.a);
            const SDL_Rect out{static_cast<int>(copy.dx), static_cast<int>(copy.dy), w, h};
            SDL_RenderCopy(sdl_, scratch, &whole, &out);
            return;
        }
    }
    if (Scaled(copy) && modulation == 0) {
        // A scaled untinted sprite (the room's tiles): scaled once, then blended unscaled, when that gives
        // the same pixels.
        SDL_Texture* page = nullptr;
        int px = 0, py = 0;
        if (Cache(copy, modulation, w, h, true, &page, &px, &py)) {
            const SDL_Rect kept{px, py, w, h};
            const SDL_FRect out{copy.dx, copy.dy, static_cast<float>(w), static_cast<float>(h)};
            SDL_RenderCopyF(sdl_, page, &kept, &out);
            return;
        }
    }
    SDL_Texture* texture = VariantOf(copy.texture, copy.flip, modulation, Scaled(copy), false);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, copy.r, copy.g, copy.b);
    SDL_SetTextureAlphaMod(texture, copy.a);
    const SDL_FRect dst{copy.dx, copy.dy, copy.dw, copy.dh};
    SDL_RenderCopyF(sdl_, texture, &src, &dst);
}

}  // namespace eng
