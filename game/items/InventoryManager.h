#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class ItemScript;

// The player's one item slot and key flag. The held item is the ItemScript on its pickup's (hidden) item
// child; its HUD icon shows while it is held, the key icon while the player has a key. Every operation
// tolerates an empty slot.
class InventoryManager : public eng::Component {
  public:
    eng::Ref<ItemScript> item;
    bool bGotKey = false;

    // A picked-up item: an instant one is used at once (the slot is not touched, so it works while another
    // item is held); any other is held if the slot is empty, else not taken.
    void SetItem(ItemScript* input);
    // Releases the held item at `position` facing `forward`, marks it used (its pickup may respawn it) and
    // empties the slot.
    void UseItem(eng::Vec3 position, eng::Vec3 forward);
    // UseItem at the player, facing where the player faces.
    void UseItemForPlayer();
    // Puts a fresh pickup of the held kind on the floor at `position` and empties the slot; a kind without a
    // pool is simply lost. The item is not marked used, so its old pickup stays empty.
    void DropItem(eng::Vec3 position);
    // Empties the slot and hides the icon without marking the item used (game over).
    void Trash();
    [[nodiscard]] bool Full() const { return item.get() != nullptr; }
    [[nodiscard]] ItemScript* GetItem() const { return item.get(); }

    // The player now holds a key (touched or tapped): the key icon shows.
    void GetKey();
    // The key is gone (a locked door opened, or the room restarted after a revival).
    void LoseKey();
    // Releases the unlock effect one unit above the player. It neither needs nor takes the key: the door the
    // effect reaches takes it.
    void UseKey();
};

}  // namespace game
