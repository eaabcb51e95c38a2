#include "engine/core/Registry.h"
#include "game/core/CoreComponents.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"

namespace game {

void RegisterItemComponents(eng::Registry& registry) {
    registry.Register<AssetManager>("AssetManager");
    registry.Register<PoolManager>("PoolManager");
    registry.Register<InventoryManager>("InventoryManager");
}

}  // namespace game
