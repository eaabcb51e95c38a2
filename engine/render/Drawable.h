#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

class DrawContext;
class Renderer;
class SceneObject;

// The passes of a frame, drawn in this order:
//   World    in world units through the main camera (sprites, particle effects, tile layers);
//   Screen   in screen pixels, the canvases' widgets (images, text);
//   Overlay  in screen pixels over everything else (the advert screen).
enum class DrawSpace { World, Screen, Overlay };

// Where a drawable goes within its pass, filled by the drawable each frame. Back to front:
//   World:   layer (sortingLayer), then order (sortingOrder, larger in front), then height (lower y in
//            front), then serial (later in front);
//   Screen:  layer (the canvas's sortingOrder), then the canvas object in scene order, then `object` in
//            scene order (a parent before its children, as they are laid out), then order, then serial;
//   Overlay: layer, then order, then serial.
struct DrawKey {
    int layer = 0;
    int order = 0;
    float height = 0.0f;
    const SceneObject* canvas = nullptr;
    const SceneObject* object = nullptr;
    uint64_t serial = 0;
};

// Anything the renderer draws. A drawable registers itself with a renderer (Renderer::Add) while it should
// be drawn and leaves it (Renderer::Remove, or its destruction) when not; each frame the renderer asks every
// registered drawable for its key, sorts each pass by the keys and calls Draw. New kinds of drawable need no
// change to the renderer.
//
// A drawable and its renderer may end in either order: a renderer that goes first forgets its drawables,
// which then count as unregistered.
class Drawable {
  public:
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    [[nodiscard]] DrawSpace drawSpace() const { return space_; }
    // The renderer it is registered with, or nullptr.
    [[nodiscard]] Renderer* drawnBy() const { return renderer_; }

    // Fills `key` for this frame; false skips the drawable this frame (nothing to show now). Called once per
    // frame before sorting; must not add or remove drawables.
    virtual bool DrawOrder(DrawKey* key) const = 0;
    // Draws through `context`, in the coordinates of the drawable's pass. Must not add or remove
    // drawables.
    virtual void Draw(DrawContext& context) const = 0;

  protected:
    explicit Drawable(DrawSpace space) : space_(space) {}
    // Leaves the renderer it is registered with.
    virtual ~Drawable();

  private:
    friend class Renderer;

    DrawSpace space_;
    Renderer* renderer_ = nullptr;
    size_t slot_ = 0;  // index in the renderer's list of its pass
};

}  // namespace eng
