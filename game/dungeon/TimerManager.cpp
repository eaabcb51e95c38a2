#include "game/dungeon/TimerManager.h"

namespace game {

void TimerManager::Init() {}

}  // namespace game
