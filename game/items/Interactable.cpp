/*
 * Runs pickups, timed spawners and reward chests. Taking a pickup only hides its item child; the
 * item's `used` flag, set elsewhere when it takes effect, is what UpdateRespawn waits for before
 * it starts the timer that shows the child again. Spawner and chest own nothing they release: they
 * ask the current PoolManager, and nothing appears when there is none.
 */
#include "game/items/Interactable.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/actors/MonsterScript.h"
#include "game/core/GameMaster.h"
#include "game/items/ItemScript.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"
#include "game/score/StatsManager.h"

namespace game {

namespace {
constexpr eng::Vec3 kUp{0.0f, 1.0f, 0.0f};
}  // namespace

void Interactable::OnSetUp() {
    item = object().GetComponentInChildren<ItemScript>();
}

void Interactable::OnFrame() {
    if (GameMaster::Paused()) return;
    UpdateRespawn();
}

void Interactable::OnDeactivate() {
    if (ItemScript* i = item.get()) {
        i->SetActive(true);
        respawn = false;
    }
}

void Interactable::OnTriggerBegin(eng::Collider& other) {
    if (bCollectable && !item && other.object().tag() == Tags::Player) Die();
}

ItemScript* Interactable::Interact() {
    ItemScript* i = item.get();
    // A hidden item child means the pickup is empty, so it cannot be taken twice.
    if (!i || !i->object().activeSelf()) return nullptr;
    GetPickedUp();
    return i;
}

void Interactable::GetPickedUp() {
    if (ItemScript* i = item.get()) i->SetActive(false);
}

void Interactable::Die() {
    object().SetActive(false);
}

void Interactable::StartRespawn() {
    if (!item || !bRespawning) return;
    respawn = true;
    respawntimer = 0.0f;
}

bool Interactable::Instant() const {
    const ItemScript* i = item.get();
    return i && i->bInstantUse;
}

void Interactable::UpdateRespawn() {
    ItemScript* i = item.get();
    if (!i || !bRespawning) return;
    if (respawn) {
        respawntimer += world().DeltaTime();
        if (fRespawnTime <= respawntimer) {
            i->SetActive(true);
            respawn = false;
        }
    } else if (i->used) {
        // Cleared before the timer starts, so one use leads to one respawn.
        i->used = false;
        StartRespawn();
    }
}

void ItemSpawn::OnFrame() {
    if (GameMaster::Paused()) return;
    UpdateTimer();
}

void ItemSpawn::UpdateTimer() {
    // Tested before time is added: with a cooldown of 1 and frames of 0.25, four frames fill the
    // timer and the fifth spawns.
    if (fCoolDownTime <= timer)
        Spawn();
    else
        timer += world().DeltaTime();
}

void ItemSpawn::Spawn() {
    timer = 0.0f;
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateItem(type, object().position() + forward / 4.0f, kUp);
}

void ChestScript::OnSetUp() {
    std::vector<MonsterScript*> inside;
    object().GetComponentsInChildren(inside);
    int32_t n = static_cast<int32_t>(inside.size());
    if (n == 0) n = iMonsterCount;
    nMonsters = n;
    // A count of 0 would be met by a kill count of 0 at once, so such a chest is switched off.
    active = n > 0;
}

void ChestScript::OnFrame() {
    if (active) CheckNumber();
}

void ChestScript::CheckNumber() {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->stats && hub->stats->iKillCount >= nMonsters) SpawnReward();
}

void ChestScript::SpawnReward() {
    // The chest goes first, so it disappears even when there are no pools to supply the reward.
    object().SetActive(false);
    PoolManager* pools = PoolManager::Current();
    if (!pools) return;
    const eng::Vec3 here = object().position();
    pools->ActivateEffect(AssetManager::EffectIDs::DustL, here, kUp);
    pools->ActivateItem(reward, here, kUp);
}

}  // namespace game
