#include "game/items/PoolManager.h"

namespace game {

void PoolManager::Init() {}

}  // namespace game
