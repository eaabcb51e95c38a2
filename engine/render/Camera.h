#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteLibrary.h"

namespace eng {

class DrawContext;
class Registry;

// An orthographic camera looking down the z axis at its object's position. The view is 2 * orthographicSize
// world units high and as wide as the screen's aspect ratio makes it, except on screens narrower than
// "minAspect" (width / height): there it keeps the width the view has at that aspect and grows taller, so a
// very tall phone sees as much across as a 9:16 one instead of less. Rotation of the object is ignored.
// Screen points are in pixels with the origin at the bottom left and y up (the Input and UI convention); the
// screen size is the one the platform set on the world's Input.
//
// The main camera also draws the background behind the world: the view is cleared to "backgroundColor" and,
// when "backgroundSprite" is set, tiled with that sprite on the world's grid (one tile per sprite size,
// placed as a SpriteRenderer at integer multiples of it would be), so the background fills any screen shape
// and lines up with tiles of the same sprite placed in the world.
//
// A lens shift moves the view up (or down) from the camera's position without moving the camera: the view is
// centred "lensShift" half heights above the object, so what the camera follows sits below the screen's
// centre and more lies ahead of it above.
//
// Settings (defaults and units in the table in RenderComponents.cpp): "orthographicSize" (half the view
// height), "minAspect" (width / height; 0 = always keep the height), "lensShift" (fraction of the half
// height, -1 to 1), "backgroundColor", "backgroundSprite" (sprite name; empty = none).
class Camera final : public Component {
  public:
    // The first active camera in scene order, or nullptr.
    [[nodiscard]] static Camera* Main(World& world);

    [[nodiscard]] float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    [[nodiscard]] float minAspect() const { return minAspect_; }
    void SetMinAspect(float aspect) { minAspect_ = aspect; }
    [[nodiscard]] float lensShift() const { return lensShift_; }
    void SetLensShift(float fractionOfHalfHeight) { lensShift_ = fractionOfHalfHeight; }
    // A passing offset of the view in world units (a shake), on top of the lens shift; not a setting.
    [[nodiscard]] Vec2 viewOffset() const { return viewOffset_; }
    void SetViewOffset(Vec2 offset) { viewOffset_ = offset; }
    [[nodiscard]] Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    [[nodiscard]] const std::string& backgroundSprite() const { return backgroundSprite_.name(); }
    void SetBackgroundSprite(const std::string& name) { backgroundSprite_.Set(name); }

    // Half the view's height in world units on a screen of `screenSize` pixels (see minAspect).
    [[nodiscard]] float HalfHeight(Vec2 screenSize) const;
    // The world point at the centre of the view (z = 0) on a screen of `screenSize` pixels: the camera's
    // position moved up by the lens shift, plus the view offset.
    [[nodiscard]] Vec3 ViewCenter(Vec2 screenSize) const;
    // Screen pixels per world unit on a screen of `screenSize` pixels.
    [[nodiscard]] float PixelsPerUnit(Vec2 screenSize) const;
    // Screen pixel to world point (z = 0) and back, for the world's current screen size.
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec2 screenPixels) const;
    [[nodiscard]] Vec2 WorldToScreenPoint(Vec3 worldPoint) const;
    // The same for a given screen size.
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec2 screenPixels, Vec2 screenSize) const;
    [[nodiscard]] Vec2 WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize) const;

    // Tiles the background sprite over the view (nothing without one). The renderer calls it for the main
    // camera, after clearing and before the world's drawables.
    void DrawBackground(DrawContext& context) const;

  private:
    friend void RegisterRenderComponents(Registry& registry);

    float orthographicSize_{};
    float minAspect_{};
    float lensShift_{};
    Vec2 viewOffset_;
    Color backgroundColor_;
    SpriteName backgroundSprite_;
};

}  // namespace eng
