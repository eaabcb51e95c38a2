#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// Fills a static texture of RGBA32 or any other 32-bit format with `image` (RGBA bytes), converting it when
// the texture's format differs. Returns false when SDL cannot.
bool UploadImage(SDL_Texture* texture, const Image& image);

// Draws, for SDL's software renderer, the screen-aligned rectangles that it would draw as texture copies,
// with the same pixels but without the heap allocations SDL makes for them.
//
// SDL's software renderer turns each pair of triangles that makes a screen-aligned rectangle of one colour
// into a copy of a texture rectangle, and its copies allocate in three cases:
// - every time a texture's colour or alpha modulation is switched on or off, it is copied scaled after an
//   unscaled copy or the other way round, or it is copied into another surface than last time, SDL remaps
//   it and adds a list node to the target surface (SDL_MapSurface);
// - a flipped source goes through SDL's rotation code, which makes three temporary surfaces;
// - a scaled copy that reaches past the edge of the output is scaled into a temporary surface first, so
//   that the part left after clipping keeps its proportions, and so is every scaled copy of a filtered
//   (linear) source such as the font, since SDL's filtered stretch cannot blend or modulate.
// So each source texture gets variants, made once on first use and kept: one per modulation (none, colour,
// alpha, both), scaling (or not) and flip, so that no texture ever changes its switches or its target; a
// flipped source is a mirror image of the texture, drawn like any other (so a flipped sprite is exactly its
// mirror-image art drawn unflipped, where SDL's rotation code samples a scaled source a little
// differently); and a scaled copy across the edge or of a filtered source is scaled into a scratch target
// that is kept (one per modulation), then blended from there unscaled, exactly as SDL does with its temporary
// surface. Since the scaled result depends only on the texels and the size, it is kept: each distinct scaled
// rectangle (a glyph at the size text is drawn at, mostly) is scaled once into a cache page of its modulation
// and blended from there unscaled in later frames, so steady text costs a plain blend a glyph. Variants,
// scratch targets and cache pages take the pixel format of their source, so a source in the format of the
// output (ARGB8888 for the engine's canvas) is blended by SDL's fast blitters.
class SoftwareCopier {
  public:
    // One copy: source texels of a registered texture and output pixels, as SDL computes them for the
    // rectangle (see Prepare).
    struct Copy {
        SDL_Texture* texture = nullptr;
        int flip = 0;                        // bit 0: mirrored left to right, bit 1: top to bottom
        int sx = 0, sy = 0, sw = 0, sh = 0;  // texels of the texture, or of its mirror image when flipped
        float dx = 0, dy = 0, dw = 0, dh = 0;
        uint8_t r = 255, g = 255, b = 255, a = 255;
    };

    // `renderer` is not owned and must be a software renderer drawing into the output surface.
    explicit SoftwareCopier(SDL_Renderer* renderer);
    ~SoftwareCopier();
    SoftwareCopier(const SoftwareCopier&) = delete;
    SoftwareCopier& operator=(const SoftwareCopier&) = delete;

    // Makes `texture` a source of copies, with `pixels` as its contents (kept to make the variants) and its
    // blend mode SDL_BLENDMODE_BLEND. The texture stays the caller's; forget it with RemoveSource before it
    // is destroyed.
    void AddSource(SDL_Texture* texture, Image pixels);
    // Forgets the texture's variants and its kept scaled copies too.
    void RemoveSource(SDL_Texture* texture);

    // Whether SDL would draw the quad (corners in output pixels, in the order of the texture coordinates
    // `us`, `vs`, all four of one colour) as a copy: a screen-aligned rectangle of a registered texture.
    // Fills `copy` when so.
    bool Prepare(SDL_Texture* texture, const Vec2 (&corners)[4], const float (&us)[4], const float (&vs)[4],
                 Rgba8 color, Copy& copy) const;
    // Draws it into the output of `outputSize` pixels.
    void Draw(const Copy& copy, Vec2 outputSize);

    // Textures made so far for variants, scratch targets and cache pages (they are kept).
    [[nodiscard]] int texturesMade() const { return texturesMade_; }
    // Scaled rectangles kept in the cache pages.
    [[nodiscard]] int cachedCopies() const;

  private:
    struct Source {
        SDL_Texture* texture;
        Image pixels;
        int scaleMode;
    };
    struct Variant {
        SDL_Texture* source;
        int flip;
        int modulation;  // bit 0: colour, bit 1: alpha
        bool scaled;     // SDL marks a texture for scaled or for unscaled copies and remaps it on a change
        bool toScratch;  // copied into the scratch target of its modulation (no blending, no modulation)
        SDL_Texture* texture;
    };
    struct Scratch {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint32_t format = 0;
    };
    // A scaled rectangle kept in a cache page: the source texels and the size they were scaled to, and where.
    struct Cached {
        SDL_Texture* source;
        int flip, sx, sy, sw, sh, w, h;
        int x, y;
    };
    // One page a modulation: shelf-packed kept scaled copies, found through an open-addressed table.
    struct CachePage {
        SDL_Texture* texture = nullptr;
        uint32_t format = 0;
        bool full = false;  // no room left (or no page could be made): later copies go through the scratch
        int shelfX = 0, shelfY = 0, shelfH = 0;
        std::vector<Cached> entries;
        std::vector<int> slots;  // indices into entries, -1 for empty
    };

    SDL_Texture* VariantOf(SDL_Texture* source, int flip, int modulation, bool scaled, bool toScratch);
    // The scratch target of a modulation, at least w x h; nullptr when it cannot be that large.
    SDL_Texture* ScratchFor(int modulation, uint32_t format, int w, int h);
    // Where the scaled copy lies in its modulation's cache page, scaling it in on first use; false when it
    // cannot be kept (the page is full).
    // With `opaqueOnly`, a copy is kept only when every texel is either opaque or clear (then SDL's scaled
    // blend and its unscaled one give the same pixels); the answer for one that is not is kept too.
    bool Cache(const Copy& copy, int modulation, int w, int h, bool opaqueOnly, SDL_Texture** page, int* x,
               int* y);
    [[nodiscard]] bool OpaqueOrClear(const Copy& copy) const;
    // Whether the source is filtered when scaled (the font); false for a texture that is not a source.
    [[nodiscard]] bool IsLinear(SDL_Texture* source) const;

    SDL_Renderer* sdl_;
    std::vector<Source> sources_;
    std::vector<Variant> variants_;
    Scratch scratch_[4];
    CachePage cache_[4];
    int texturesMade_ = 0;
};

}  // namespace eng
