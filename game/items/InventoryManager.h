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
};

}  // namespace game
