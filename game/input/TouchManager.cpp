#include "game/input/TouchManager.h"

namespace game {

void TouchManager::Init() {
}

void TouchManager::SetJoyStickActive(bool input) {
    (void)input;
}

}  // namespace game
