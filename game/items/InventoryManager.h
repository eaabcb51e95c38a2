#pragma once

#include "engine/core/Component.h"

namespace game {

// The player's item slot and key.
class InventoryManager : public eng::Component {
  public:
    bool bGotKey = false;

    void Trash();
    // The player now holds a key (touched or tapped).
    void GetKey() { bGotKey = true; }
    // The key is gone (a locked door opened, or the room restarted after a revival).
    void LoseKey() { bGotKey = false; }
};

}  // namespace game
