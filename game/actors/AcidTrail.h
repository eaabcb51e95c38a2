#pragma once

#include "engine/core/Component.h"
#include "game/items/AssetManager.h"

namespace game {

// On a child of a monster: leaves an effect (acid) behind at a fixed interval while its object is active.
// Bosses switch their trail's object on only once they hunt.
//
// Timing: the increment comes before the check, so an effect is left in the frame in which the accumulated
// time reaches the interval, and the count restarts from zero in that frame (the excess is dropped): at
// 0.02 s frames an interval of 0.5 s leaves an effect every 25 frames. The count is not restarted when the
// object is switched off and on, so a boss's trail resumes where it stopped.
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "spawningEffects", "effect",
// "fDistanceBetweenSpawns" (a time, despite the name).
class AcidTrail : public eng::Component {
  public:
    bool spawningEffects{};
    AssetManager::EffectIDs effect{};
    float fDistanceBetweenSpawns{};
    float fTimer = 0.0f;  // seconds since the last effect

    // Adds the frame time; once the interval is reached, restarts the count and leaves an effect.
    void UpdateTimer();
    // The effect at the trail's own position, facing up.
    void SpawnAcid();
    void ResetTimer() { fTimer = 0.0f; }

  protected:
    // Each frame unless paused, while spawningEffects: UpdateTimer.
    void OnFrame() override;
};

}  // namespace game
