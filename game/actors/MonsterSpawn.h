#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/items/AssetManager.h"

namespace game {

// A spawner placed in a room: while its room is active it takes a monster from the pools at a fixed
// interval, of a fixed kind or a random elemental dummy, just off its own position.
//
// Timing: the check comes before the increment, so a spawn happens in the first frame that begins with
// `timer` at or above `fCoolDownTime`, and that frame adds no time. At 0.02 s frames and an interval of 1 s
// (fifty single-precision additions of 0.02 stay just below 1) the spawns come every 52 frames. A spawn
// into an exhausted pool is dropped by the pool, and the interval still restarts.
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "type", "forward",
// "fCoolDownTime", "elemental".
class MonsterSpawn : public eng::Component {
  public:
    AssetManager::MonsterIDs type{};  // spawned when not elemental
    eng::Vec3 forward;  // monsters appear at the spawner's position + forward / 4
    float fCoolDownTime{};
    bool elemental{};
    float timer = 0.0f;  // seconds accumulated since the last spawn

    // Spawns when the interval is full, otherwise adds the frame time.
    void UpdateTimer();
    // Restarts the interval, then asks the pools for a monster.
    void Spawn();
    // A dummy of element `i` in element order (0 fire, 1 water, 2 life, 3 energy, 4 psy); any other value
    // gives the fire dummy.
    void SpawnElementalDummy(int i);

  protected:
    // Each activation (the first included) restarts the interval.
    void OnActivate() override;
    // Each frame unless paused: UpdateTimer.
    void OnFrame() override;

  private:
    [[nodiscard]] eng::Vec3 SpawnPoint() const;
};

}  // namespace game
