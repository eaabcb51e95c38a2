#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {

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

float Camera::PixelsPerUnit(float screenHeight) const {
    const float halfHeight = std::max(orthographicSize_, 1e-4f);
    return screenHeight / (2.0f * halfHeight);
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screenPixels) const {
    return ScreenToWorldPoint(screenPixels, world().input().screenSize());
}

Vec2 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
    return WorldToScreenPoint(worldPoint, world().input().screenSize());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screenPixels, Vec2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize.y);
    const Vec3 eye = object().position();
    return {eye.x + (screenPixels.x - screenSize.x * 0.5f) / ppu,
            eye.y + (screenPixels.y - screenSize.y * 0.5f) / ppu, 0.0f};
}

Vec2 Camera::WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize.y);
    const Vec3 eye = object().position();
    return {(worldPoint.x - eye.x) * ppu + screenSize.x * 0.5f,
            (worldPoint.y - eye.y) * ppu + screenSize.y * 0.5f};
}

}  // namespace eng
