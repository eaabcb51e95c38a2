/*
 * Finds the scene's active camera and turns its settings into a view: a world-space centre and a
 * half height, from which the scale in pixels per world unit follows. The background tiling and
 * both point conversions take their numbers from the same helpers, so a change to the view size or
 * centre reaches them all together. Nothing is cached; each call works from the screen size it is
 * given or, in the short overloads, from the world's input.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawContext.h"

namespace eng {

namespace {

// Depth-first search: an object's own components come before its children, and a dead or inactive
// object hides its whole subtree.
Camera* FirstActiveCamera(const SceneObject& object) {
    if (!object.IsAlive() || !object.activeInHierarchy()) return nullptr;
    for (const auto& c : object.components()) {
        auto* camera = dynamic_cast<Camera*>(c.get());
        if (camera && camera->IsActive()) return camera;
    }
    for (const SceneObject* child : object.children()) {
        if (Camera* camera = FirstActiveCamera(*child)) return camera;
    }
    return nullptr;
}

}  // namespace

Camera* Camera::Main(World& world) {
    for (const SceneObject* root : world.roots()) {
        if (Camera* camera = FirstActiveCamera(*root)) return camera;
    }
    return nullptr;
}

// A screen narrower than minAspect_ gets a taller view, so the visible width never drops below
// that of minAspect_. With size 5 and minAspect_ 1.5, a square screen gives 5 * 1.5 / 1 = 7.5, so
// the half width is 7.5 as well. The lower clamp keeps the divisor in PixelsPerUnit above zero.
float Camera::HalfHeight(Vec2 screenSize) const {
    const float halfHeight = std::max(orthographicSize_, 1e-4f);
    if (minAspect_ <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f) return halfHeight;
    const float aspect = screenSize.x / screenSize.y;
    return aspect < minAspect_ ? halfHeight * minAspect_ / aspect : halfHeight;
}

Vec3 Camera::ViewCenter(Vec2 screenSize) const {
    const Vec3 eye = object().position();
    // The lens shift is a fraction of the half height, so it moves the picture by the same share
    // of the screen at any zoom, while viewOffset_ is in world units.
    return {eye.x + viewOffset_.x, eye.y + lensShift_ * HalfHeight(screenSize) + viewOffset_.y, 0.0f};
}

float Camera::PixelsPerUnit(Vec2 screenSize) const {
    return screenSize.y / (2.0f * HalfHeight(screenSize));
}

void Camera::DrawBackground(DrawContext& context) const {
    const SpriteLibrary* library = context.sprites();
    if (!library) return;
    const int index = backgroundSprite_.Find(*library);
    TextureRegion region;
    if (!context.SpriteRegion(index, &region)) return;
    const SpriteSheet::Frame& frame = library->Get(index).frame;
    const float tileW = static_cast<float>(frame.image.width) / frame.ppu;
    const float tileH = static_cast<float>(frame.image.height) / frame.ppu;
    if (tileW <= 0.0f || tileH <= 0.0f) return;
    // Corners of a tile around its position, as a SpriteRenderer places the frame about its pivot.
    const float left = -frame.pivot.x / frame.ppu, right = left + tileW;
    // The pivot's y counts downwards from the image's top edge, but world y grows upwards, hence
    // the opposite sign to left.
    const float top = frame.pivot.y / frame.ppu, bottom = top - tileH;

    const Vec2 screen = context.screenSize();
    const float halfH = HalfHeight(screen);
    const float halfW = halfH * screen.x / std::max(screen.y, 1.0f);
    const Vec3 eye = ViewCenter(screen);
    // One tile more on every side than the view needs, so no edge ever shows while the view slides.
    const int x0 = static_cast<int>(std::floor((eye.x - halfW) / tileW)) - 1;
    // Tile indices count from the world origin, so the pattern stays put as the camera moves. With
    // tileW 2, halfW 5 and eye.x 0, i runs from -4 to 4.
    const int x1 = static_cast<int>(std::ceil((eye.x + halfW) / tileW)) + 1;
    const int y0 = static_cast<int>(std::floor((eye.y - halfH) / tileH)) - 1;
    const int y1 = static_cast<int>(std::ceil((eye.y + halfH) / tileH)) + 1;
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            const float x = static_cast<float>(i) * tileW, y = static_cast<float>(j) * tileH;
            const Quad q{
                {context.WorldToOutput(x + left, y + bottom), context.WorldToOutput(x + right, y + bottom),
                 context.WorldToOutput(x + right, y + top), context.WorldToOutput(x + left, y + top)},
                region.u0,
                region.v0,
                region.u1,
                region.v1};
            context.AddQuad(region, q, Color{});
        }
    }
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screenPixels) const {
    return ScreenToWorldPoint(screenPixels, world().input().screenSize());
}

Vec2 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
    return WorldToScreenPoint(worldPoint, world().input().screenSize());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screenPixels, Vec2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize);
    const Vec3 eye = ViewCenter(screenSize);
    return {eye.x + (screenPixels.x - screenSize.x * 0.5f) / ppu,
            eye.y + (screenPixels.y - screenSize.y * 0.5f) / ppu, 0.0f};
}

// Exact inverse of ScreenToWorldPoint in x and y; z is ignored. Pixel (0, 0) is the bottom left
// corner.
Vec2 Camera::WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize);
    const Vec3 eye = ViewCenter(screenSize);
    return {(worldPoint.x - eye.x) * ppu + screenSize.x * 0.5f,
            (worldPoint.y - eye.y) * ppu + screenSize.y * 0.5f};
}

}  // namespace eng
