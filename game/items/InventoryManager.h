#pragma once

#include "engine/core/Component.h"

namespace game {

// The player's item slot and key.
class InventoryManager : public eng::Component {
public:
    void Trash();
};

}  // namespace game
