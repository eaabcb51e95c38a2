/*
 * Measures each frame how far the camera is from the player, turns that into an opacity through
 * Cover and writes it to the veil image. The veil stays clear when the hub, player or camera is
 * absent.
 */
#include "game/ui/RoomWipe.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"

namespace game {

float RoomWipe::Cover(float distance) const {
    const float span = fCoverDistance - fClearDistance;
    // With no span to divide by, the fade becomes a hard step at fClearDistance.
    if (span <= 0.0f) return distance > fClearDistance ? 1.0f : 0.0f;
    const float f = std::clamp((distance - fClearDistance) / span, 0.0f, 1.0f);
    // Eases both ends: with settings 2 and 6, distance 3 gives f = 0.25 and a cover of about 0.16.
    return f * f * (3.0f - 2.0f * f);
}

void RoomWipe::UpdateVeil() {
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    float cover = 0.0f;
    if (assets && assets->player && assets->mainCam) {
        const eng::Vec3 eye = assets->mainCam->object().position();
        const eng::Vec3 at = assets->player->position();
        const eng::Vec3 d(at.x - eye.x, at.y - eye.y, 0.0f);
        cover = Cover(d.Length());
    }
    cover_ = cover;
    eng::UiImage* image = veil.get();
    if (!image) return;
    eng::Color c = image->color();
    c.a = cover;
    image->SetColor(c);
    if (image->object().activeSelf() != (cover > 0.0f)) image->object().SetActive(cover > 0.0f);
}

}  // namespace game
