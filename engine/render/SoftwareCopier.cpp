#include "engine/render/SoftwareCopier.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace eng {

namespace {

// Scratch targets grow to the largest copy through them, up to this on either side; a larger copy is left
// to SDL (and its temporary surface).
constexpr int kMaxScratchSide = 2048;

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

}  // namespace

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
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) return nullptr;
    ++texturesMade_;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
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

SDL_Texture* SoftwareCopier::ScratchFor(int modulation, int w, int h) {
    Scratch& s = scratch_[modulation];
    if (s.texture && w <= s.w && h <= s.h) return s.texture;
    if (w > kMaxScratchSide || h > kMaxScratchSide) return nullptr;
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.w = PowerOfTwoAtLeast(std::max(w, s.w));
    s.h = PowerOfTwoAtLeast(std::max(h, s.h));
    s.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, s.w, s.h);
    if (!s.texture) {
        s.w = s.h = 0;
        return nullptr;
    }
    ++texturesMade_;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    return s.texture;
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
        SDL_Texture* from = VariantOf(copy.texture, copy.flip, modulation, true, true);
        SDL_Texture* scratch = ScratchFor(modulation, w, h);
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
    SDL_Texture* texture = VariantOf(copy.texture, copy.flip, modulation, Scaled(copy), false);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, copy.r, copy.g, copy.b);
    SDL_SetTextureAlphaMod(texture, copy.a);
    const SDL_FRect dst{copy.dx, copy.dy, copy.dw, copy.dh};
    SDL_RenderCopyF(sdl_, texture, &src, &dst);
}

}  // namespace eng
