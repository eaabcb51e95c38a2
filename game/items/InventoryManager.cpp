/*
 * Keeps one item and one key flag for the player, and mirrors both in HUD icons and sounds.
 * SetItem fills the slot; UseItem and DropItem act on the held item and then both end in Trash,
 * which empties it. The slot refers to the item component on its pickup, so flags set here are
 * seen there.
 */
#include "game/items/InventoryManager.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/ItemScript.h"
#include "game/items/PoolManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

constexpr eng::Vec3 kUp{0.0f, 1.0f, 0.0f};

void ShowKeyIcon(bool show) {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->ui) hub->ui->SetActive(hub->ui->keyIcon, show);
}

void PlaySound(SoundManager::SoundIDs id) {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->sound) hub->sound->PlaySound(id);
}

}  // namespace

void InventoryManager::SetItem(ItemScript* input) {
    if (!input) return;
    if (input->Instant()) {
        PlaySound(SoundManager::Pickup);
        input->Use();
    } else if (!Full()) {
        item = input;
        input->SetIcon(true);
        PlaySound(SoundManager::Pickup);
    }
}

void InventoryManager::UseItem(eng::Vec3 position, eng::Vec3 forward) {
    ItemScript* held = item.get();
    if (!held) return;
    held->Effect(position, forward);
    // Set before Trash, which clears the slot but leaves `used` alone; the pickup's respawn
    // depends on this flag.
    held->used = true;
    PlaySound(SoundManager::Use);
    Trash();
}

void InventoryManager::UseItemForPlayer() {
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    // Without a player the item stays in the slot, unused.
    if (!assets || !assets->player) return;
    UseItem(assets->player->position(), assets->PlayerForward());
}

void InventoryManager::DropItem(eng::Vec3 position) {
    ItemScript* held = item.get();
    if (!held) return;
    // The kind is read from the held item, so this has to come before Trash.
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateItem(held->id, position, kUp);
    Trash();
}

void InventoryManager::Trash() {
    // The icon is found through the item's id, so it is hidden before the reference is cleared.
    if (ItemScript* held = item.get()) held->SetIcon(false);
    item = nullptr;
}

void InventoryManager::GetKey() {
    bGotKey = true;
    PlaySound(SoundManager::Pickup);
    ShowKeyIcon(true);
}

void InventoryManager::LoseKey() {
    bGotKey = false;
    ShowKeyIcon(false);
}

void InventoryManager::UseKey() {
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    PoolManager* pools = PoolManager::Current();
    if (!pools || !assets || !assets->player) return;
    pools->ActivateEffect(AssetManager::EffectIDs::Key, assets->player->position() + kUp, kUp);
}

}  // namespace game
