#pragma once

#include "engine/core/Component.h"
#include "game/items/AssetManager.h"

namespace eng {
class SceneObject;
}

namespace game {

// Everything that flies, spreads or lingers for a while: fireballs and arrows, dust, waves, the bait, the
// crossbow turrets. The effect flies straight along its up direction (which its pool sets), ages, may grow,
// and ends at the end of its life or when it touches something (the contact rule, EndsOnContact). Ending puts
// it back under the pool parent and may hand the monsters' target back to the player and release a follow-up
// effect where it ended. Movement, ageing and growth stand still while the game is paused; contacts are
// handled even then.
//
// Settings (defaults and units in ItemComponents.cpp): "bStatic" (does not move, and no contact ends it),
// "bTeleportable" (passes through twin-portal ends and is carried across), "bFriendly" (on the player's side:
// passes the player, ends on monsters; otherwise the reverse), "fSpeed", "fLifePeriod", "bGrowth",
// "fGrowthScale" (the scale at the end of life is 1 + this), "bDieItself" (ends when its life is over),
// "bResetTarget" (the monsters chase the player again when it ends), "bEffectOnDeath" and "effect" (the
// follow-up effect released where it ended, with a zero direction).
class EffectScript : public eng::Component {
  public:
    bool bTeleportable{};
    float fSpeed{};       // units/s along the up direction
    float fLifePeriod{};  // s

    // Up direction x fSpeed x the physics step, unless static. A position write in a physics step: a move.
    void Move();
    // Ages the effect by the frame time until it reaches its life period (overshooting by less than one
    // frame); from then on each frame ends it if it dies by itself.
    void UpdateTimer();
    // With growth, the scale rises linearly from 1 to 1 + fGrowthScale over the life period and then stays.
    void Grow();
    // Ends the effect, in this order: deactivates it, puts it back under the pool parent (keeping its world
    // placement), resets the monsters' target if asked, then releases the follow-up effect if asked. An
    // effect that is already free (inactive) does nothing, so a second call releases no second follow-up.
    void Die();
    void ResetTarget();
    void PlayDeathEffect();

    // The contact rule: whether a contact with `other` beginning ends this effect. The first matching line
    // decides: the same tag as the effect passes; "Enemy" ends a friendly effect; "Player" ends a hostile
    // one; "Wormhole" ends one that is not teleportable; "StepSwitch", "Coin", "Key" and "Interactable" pass;
    // any other tag (untagged included) ends it, except a tutorial note's spot, which every effect crosses. A
    // static effect is never ended by a contact.
    [[nodiscard]] bool EndsOnContact(const eng::SceneObject& other) const;

    // Age in seconds since the last activation.
    [[nodiscard]] float GetTimer() const { return timer; }

  protected:
    // Each activation starts a new life: age 0 and scale 1.
    void OnActivate() override;
    // Each physics step unless paused: Move.
    void OnPhysicsStep() override;
    // Each frame unless paused: UpdateTimer, then Grow.
    void OnFrame() override;
    // Each trigger contact that begins, paused or not: Die when the contact rule says so.
    void OnTriggerBegin(eng::Collider& other) override;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    bool bStatic{};
    bool bFriendly{};
    bool bGrowth{};
    float fGrowthScale{};
    bool bDieItself{};
    bool bResetTarget{};
    bool bEffectOnDeath{};
    AssetManager::EffectIDs effect{};
    float timer = 0.0f;
};

}  // namespace game
