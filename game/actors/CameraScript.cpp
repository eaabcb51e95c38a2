/*
 * Moves its object a share of the way toward the hub's player, and stays put while hub, assets or
 * player is absent.
 */
#include "game/actors/CameraScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"

namespace game {

void CameraScript::FollowPlayer() {
    const GameMaster* hub = GameMaster::master.get();
    const eng::SceneObject* player = hub && hub->assets ? hub->assets->player.get() : nullptr;
    if (!player) return;
    eng::SceneObject& self = object();
    const eng::Vec3 here = self.position();
    const eng::Vec3 there = player->position();
    // The zero z keeps depth out of both the comfort-zone test and the move.
    const eng::Vec3 d(there.x - here.x, there.y - here.y, 0.0f);
    if (d.Length() > fComfortZone) self.SetPosition(here + d * (fSpeed * world().DeltaTime()));
}

}  // namespace game
