#include "game/items/AssetManager.h"

namespace game {

void AssetManager::Init() {}

}  // namespace game
