#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Drawable.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareCopier.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SceneObject;
class SpriteLibrary;
class World;

// Draws a world with an SDL renderer made by the platform: an accelerated one (desktop, WebGL) or a software
// renderer on a surface (headless runs, tests). One frame is: clear to the main camera's background colour
// and lay its background tiles, then the registered drawables pass by pass (see DrawSpace and DrawKey for
// the passes and their order): the world through the main camera (skipped without one), the canvases'
// widgets, the overlays.
//
// Drawables register themselves (Add) while they are to be drawn; the renderer knows nothing of their kinds.
//
// Coordinates: the world's Input screen size is the screen the camera and the canvases are laid out for; it
// is stretched over the renderer's output, so touches and widgets agree whatever the output's pixel density.
//
// Sprite frames of world.services().sprites are packed into atlas textures the first time they are drawn and
// again whenever the library changes; text uses the font's atlas. Draws are batched per texture.
class Renderer {
  public:
    // `renderer` is not owned and must outlive this. Throws DataError when the font cannot be loaded.
    explicit Renderer(SDL_Renderer* renderer, const std::string& fontPath = kDefaultFontPath);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into the renderer's target. Presenting it is the platform's job (after ReadPixels, if
    // a screenshot is wanted: a presented back buffer may be undefined). Throws DataError for a sprite frame
    // too large for a texture and std::runtime_error when the renderer cannot make a texture.
    void Render(World& world);
    // The current contents of the output, rows top to bottom. Throws std::runtime_error when SDL cannot read
    // them.
    [[nodiscard]] Image ReadPixels() const;
    // Output size in pixels.
    [[nodiscard]] Vec2 outputSize() const;

    // Registers `drawable` (no-op when it already is; it leaves any other renderer first) and unregisters
    // it. Not while a frame is being drawn.
    void Add(Drawable& drawable);
    void Remove(Drawable& drawable);
    // Registered drawables of a pass.
    [[nodiscard]] int drawableCount(DrawSpace space) const {
        return static_cast<int>(drawables_[static_cast<size_t>(space)].size());
    }

    [[nodiscard]] const Font& font() const { return font_; }
    // With rasterizing off, Render builds the frame's draw list as usual (every pass sorted, every drawable's
    // quads batched per texture, counted below) but hands nothing to SDL: the output keeps its old pixels.
    // For benchmarks and tests that measure a frame's preparation apart from the pixel work. On by default.
    void SetRasterize(bool rasterize) { rasterize_ = rasterize; }
    [[nodiscard]] bool rasterize() const { return rasterize_; }
    // Draw calls (texture batches) and quads of the last frame.
    [[nodiscard]] int lastDrawCalls() const { return drawCalls_; }
    [[nodiscard]] int lastQuads() const { return quads_; }

  private:
    friend class DrawContext;
    static constexpr size_t kSpaces = 3;
    static constexpr int kFontTexture = -2;

    struct Sorted {
        Drawable* drawable;
        DrawKey key;
    };
    struct Vertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };

    void BuildAtlas(const SpriteLibrary& library);
    // Sorts and draws the registered drawables of one pass.
    void DrawPass(const World& world, DrawSpace space);
    // Textures by TextureRegion::texture: the atlas pages, then the font.
    [[nodiscard]] SDL_Texture* Texture(int index) const;
    // A rectangle of the batch that the software renderer draws through copier_.
    struct BatchCopy {
        size_t quad;
        SoftwareCopier::Copy copy;
    };

    void AddQuad(SDL_Texture* texture, const Quad& quad, Color color);
    void SubmitQuads(size_t first, size_t end);
    void Flush();
    void DestroyPages();
    [[nodiscard]] Vec2 ScreenToOutput(Vec2 screen) const;

    SDL_Renderer* sdl_;
    Font font_;
    SDL_Texture* fontTexture_ = nullptr;
    float fontHeight_ = 1.0f;  // of the font texture, which is taller than the atlas
    std::vector<SDL_Texture*> pages_;
    std::vector<TextureRegion> entries_;  // by SpriteLibrary index; texture -1 for frames without pixels
    TextureRegion white_;
    const SpriteLibrary* atlasLibrary_ = nullptr;
    int atlasGeneration_ = -1;
    const SpriteLibrary* library_ = nullptr;  // the frame's library

    std::vector<Drawable*> drawables_[kSpaces];
    std::vector<Sorted> sorted_;
    DrawContext context_{*this};
    std::vector<Vertex> vertices_;  // the batch's vertices: the first vertexCount_
    std::vector<int> indices_;      // and its indices: the first indexCount_
    size_t vertexCount_ = 0;
    size_t indexCount_ = 0;
    std::unique_ptr<SoftwareCopier> copier_;  // with the software renderer only
    std::vector<BatchCopy> copies_;           // of the current batch, in order
    SDL_Texture* batchTexture_ = nullptr;
    TextLayout layout_;
    Vec2 screen_{1.0f, 1.0f};
    Vec2 output_{1.0f, 1.0f};
    bool software_ = false;
    bool rasterize_ = true;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace eng
