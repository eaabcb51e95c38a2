#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Camera;
class Canvas;
class Renderable;
class SceneObject;
class SpriteLibrary;
class UiImage;
class World;
struct WidgetFrame;

// Draws a world with an SDL renderer made by the platform: an accelerated one (desktop, WebGL) or a software
// renderer on a surface (headless runs, tests). One frame is: clear to the main camera's background colour,
// the world's sprites and particle effects back to front (see Renderable for the order) through the main
// camera, then every active canvas on top (lower sortingOrder first; within a canvas parents before
// children, in tree order).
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

    [[nodiscard]] const Font& font() const { return font_; }
    // Draw calls (texture batches) and quads of the last frame.
    [[nodiscard]] int lastDrawCalls() const { return drawCalls_; }
    [[nodiscard]] int lastQuads() const { return quads_; }

  private:
    struct AtlasEntry {
        int page = -1;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Sorted {
        Renderable* renderable;
        float y;
    };
    struct Vertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    struct Quad {
        Vec2 p[4];  // output pixels: bottom-left, bottom-right, top-right, top-left of the source
        float u0, v0, u1, v1;
    };

    void BuildAtlas(const SpriteLibrary& library);
    void DrawWorld(World& world, const Camera& camera);
    void DrawCanvas(const Canvas& canvas);
    void DrawWidgetTree(const SceneObject& object, const WidgetFrame& frame);
    void DrawWidget(const SceneObject& object, const WidgetFrame& frame);
    void DrawImage(const UiImage& image, const WidgetFrame& frame);
    void DrawText(const SceneObject& object, const WidgetFrame& frame);
    void AddQuad(SDL_Texture* texture, const Quad& quad, Color color);
    void Flush();
    [[nodiscard]] Vec2 ScreenToOutput(Vec2 screen) const;

    SDL_Renderer* sdl_;
    Font font_;
    SDL_Texture* fontTexture_ = nullptr;
    float fontHeight_ = 1.0f;  // of the font texture, which is taller than the atlas
    std::vector<SDL_Texture*> pages_;
    std::vector<AtlasEntry> entries_;  // by SpriteLibrary index
    AtlasEntry white_;
    const SpriteLibrary* atlasLibrary_ = nullptr;
    int atlasGeneration_ = -1;
    const SpriteLibrary* library_ = nullptr;  // the frame's library

    std::vector<Renderable*> collected_;
    std::vector<Sorted> sorted_;
    std::vector<Canvas*> canvases_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    TextLayout layout_;
    Vec2 screen_{1.0f, 1.0f};
    Vec2 output_{1.0f, 1.0f};
    bool software_ = false;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace eng
