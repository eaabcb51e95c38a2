#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Registry;

// An orthographic camera looking down the z axis at its object's position. The view is 2 * orthographicSize
// world units high and as wide as the screen's aspect ratio makes it; rotation of the object is ignored.
// Screen points are in pixels with the origin at the bottom left and y up (the Input and UI convention); the
// screen size is the one the platform set on the world's Input.
//
// Settings: "orthographicSize" (world units, half the view height; default 5), "backgroundColor" (the colour
// the view is cleared to; default dark grey).
class Camera final : public Component {
  public:
    // The first active camera in scene order, or nullptr.
    [[nodiscard]] static Camera* Main(World& world);

    [[nodiscard]] float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    [[nodiscard]] Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }

    // Screen pixels per world unit for a screen `screenHeight` pixels high.
    [[nodiscard]] float PixelsPerUnit(float screenHeight) const;
    // Screen pixel to world point (z = 0) and back, for the world's current screen size.
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec2 screenPixels) const;
    [[nodiscard]] Vec2 WorldToScreenPoint(Vec3 worldPoint) const;
    // The same for a given screen size.
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec2 screenPixels, Vec2 screenSize) const;
    [[nodiscard]] Vec2 WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize) const;

  private:
    friend void RegisterRenderComponents(Registry& registry);

    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.1f, 0.1f, 0.12f, 1.0f};
};

}  // namespace eng
