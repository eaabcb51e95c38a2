#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "game/items/AssetManager.h"

namespace game {

// One usable item: it sits on the item child of a pickup and, when used, releases what its kind does through
// the pools. The held item is not a separate object: the inventory keeps this component while its pickup's
// item child is hidden. Every item is used once; `used` tells the pickup to start the item's respawn.
//
// Settings (defaults in ItemComponents.cpp): "id" (the kind: its HUD icon, the pool a drop comes from, the
// element of runes and crossbows), "bInstantUse" (used the moment it is picked up, never held).
class ItemScript : public eng::Component {
  public:
    using ItemIDs = AssetManager::ItemIDs;
    using EffectIDs = AssetManager::EffectIDs;

    ItemIDs id{};
    bool bInstantUse{};
    bool used = false;

    // Releases the item's effect at `position` facing `forward`; the base item does nothing.
    virtual void Effect(eng::Vec3 position, eng::Vec3 forward);
    // Effect at the item's own position, facing up, then marked used: how an instant item acts on pickup.
    void Use();
    void Use(eng::Vec3 position, eng::Vec3 forward);
    // Effect at the item's own position with no direction.
    void Effect();
    // Shows or hides the item (its pickup's item child).
    void SetActive(bool input);
    // Shows or hides the HUD icon of the item's kind (kinds without one show nothing).
    void SetIcon(bool input) const;
    [[nodiscard]] bool Instant() const { return bInstantUse; }
};

// Makes the next bait copy the monsters' target, then puts a bait down where the item is used. With every
// bait copy still out, the target becomes the one next in the ring and no new bait is placed.
class BaitItem final : public ItemScript {
  public:
    void Effect(eng::Vec3 position, eng::Vec3 forward) override;
};

// A lit bomb where the item is used.
class BombItem final : public ItemScript {
  public:
    void Effect(eng::Vec3 position, eng::Vec3 forward) override;
};

// Does nothing when used: a brick is only ballast that leaves the slot.
class BrickScript final : public ItemScript {};

// The crossbow turret of the item's element, which rides on the player and aims by itself.
class CrossBowScript final : public ItemScript {
  public:
    void Effect(eng::Vec3 position, eng::Vec3 forward) override;
    // The turret effect of the item's kind: FireCrossBow..PsyCrossBow map to the turrets (+4); any other kind
    // gives LifeArrow.
    [[nodiscard]] EffectIDs GetEffect() const;
};

// Hatches in a cloud of dust: a random rune with probability `chance` percent, otherwise a random monster
// (some of whose kinds hatch nothing).
//
// Settings: "chance" (percent, 0 to 100).
class EggItem final : public ItemScript {
  public:
    int32_t chance{};

    void Effect(eng::Vec3 position, eng::Vec3 forward) override;
};

// Adds its bonus to the countdown, and shows the time effect one step ahead of where it is used.
//
// Settings: "fTimeBonus" (seconds).
class HourglassScript final : public ItemScript {
  public:
    float fTimeBonus{};

    void Effect(eng::Vec3 position, eng::Vec3 forward) override;
};

// The elemental wave of the rune's element.
class RuneScript final : public ItemScript {
  public:
    void Effect(eng::Vec3 position, eng::Vec3 forward) override;
    // FireRune..PsyRune map to their waves (+4); any other kind gives LifeWave.
    [[nodiscard]] EffectIDs GetEffect() const;
};

}  // namespace game
