#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/items/AssetManager.h"

namespace game {

class ItemScript;

// A pickup: either the wrapper of an item child, which the player takes into the slot or uses at once, or an
// item-less collectable (a coin, a key) that vanishes when the player touches it. The pickup is full while its
// item child is active. With bRespawning, an item that has been used grows back fRespawnTime seconds (of
// unpaused play) after its use was noticed; a taken item that is dropped or trashed does not. A pickup that
// leaves play is full again when it comes back.
//
// Settings (defaults in ItemComponents.cpp): "bCollectable", "bRespawning", "fRespawnTime".
class Interactable : public eng::Component {
  public:
    eng::Ref<ItemScript> item;
    bool bCollectable{};
    bool respawn = false;

    // The item, which is now taken (its child hidden); nullptr for an item-less or empty pickup.
    ItemScript* Interact();
    void GetPickedUp();
    // The pickup leaves play (collected, or a key tapped on the screen).
    void Die();
    void StartRespawn();
    // Whether the pickup's item acts the moment it is picked up.
    [[nodiscard]] bool Instant() const;
    // The respawn cycle, each unpaused frame.
    void UpdateRespawn();

  protected:
    // First activation, before the first frame: finds the item on this object or its active descendants.
    void OnSetUp() override;
    void OnFrame() override;
    // Leaving play: the item child shows again and no respawn is pending.
    void OnDeactivate() override;
    // An item-less collectable touched by the player vanishes.
    void OnTriggerBegin(eng::Collider& other) override;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    bool bRespawning{};
    float fRespawnTime{};
    float respawntimer = 0.0f;
};

// Asks the pools for a pickup of one kind every fCoolDownTime seconds of unpaused play, the first one that long
// after activation, placed at the spawner + forward / 4. It does not watch its pickups: the pool's ring decides
// how many are out at once.
//
// Settings: "itemType" (the kind; member `type`), "forward", "fCoolDownTime".
class ItemSpawn : public eng::Component {
  public:
    void UpdateTimer();
    void Spawn();
    [[nodiscard]] AssetManager::ItemIDs ItemType() const { return type; }

  protected:
    void OnActivate() override { timer = 0.0f; }
    void OnFrame() override;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    AssetManager::ItemIDs type{};
    eng::Vec3 forward;
    float fCoolDownTime{};
    float timer = 0.0f;
};

// A chest that opens, in a puff of dust, into its reward pickup once the room's kill counter reaches the
// number of monsters placed inside it (or iMonsterCount when none are). The number is fixed at the chest's
// first activation; a chest that counts 0 never opens. It checks every frame, paused or not, and a chest
// activated again by its room opens again as soon as the count is reached.
//
// Settings: "iMonsterCount", "reward".
class ChestScript : public eng::Component {
  public:
    int32_t nMonsters = 0;
    bool active = true;

    void CheckNumber();
    void SpawnReward();
    [[nodiscard]] AssetManager::ItemIDs Reward() const { return reward; }
    // The authored kills, used when no monster is placed inside the chest.
    [[nodiscard]] int32_t MonsterCount() const { return iMonsterCount; }

  protected:
    void OnSetUp() override;
    void OnFrame() override;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    int32_t iMonsterCount{};
    AssetManager::ItemIDs reward{};
};

}  // namespace game
