#include "game/ui/SoundManager.h"

namespace game {

void SoundManager::Init() {}

}  // namespace game
