#include "game/dungeon/LevelManager.h"

namespace game {

void LevelManager::Init() {}

void LevelManager::RecycleBin() {}

}  // namespace game
