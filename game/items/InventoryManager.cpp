#include "game/items/InventoryManager.h"

namespace game {

void InventoryManager::Trash() {}

}  // namespace game
