#pragma once

#include "engine/core/Component.h"
#include "game/items/AssetManager.h"

namespace game {

// A room object that explosions break (a crate, a pot): a contact with an "Explosion" releases a burst of
// bricks, or the wave of its element when it is elemental, and switches the object off. It stays broken until
// something switches it on again (its room, when the room is entered anew).
//
// Settings (defaults in ItemComponents.cpp): "breakable" (explosions break it), "elemental" (breaking it
// releases an elemental wave instead of bricks), "element" (that wave's element).
class BreakableObject : public eng::Component {
  public:
    // Releases the bricks or the wave at the object's position, flying up, then deactivates the object.
    void Die();
    // The wave of `element`: FireWave for Fire and for any value outside the five.
    [[nodiscard]] AssetManager::EffectIDs ElementalEffect() const;
    [[nodiscard]] bool IsBreakable() const { return breakable; }
    [[nodiscard]] bool IsElemental() const { return elemental; }
    [[nodiscard]] AssetManager::RuneIDs Element() const { return element; }

  protected:
    // Each trigger contact that begins: an "Explosion" breaks a breakable object; nothing else does anything.
    void OnTriggerBegin(eng::Collider& other) override;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    bool breakable{};
    bool elemental{};
    AssetManager::RuneIDs element{};
};

}  // namespace game
