/*
 * Switches the scene object that owns the component on or off.
 */
#include "game/dungeon/Marking.h"

#include "engine/core/SceneObject.h"

namespace game {

void Marking::Active(bool input) {
    object().SetActive(input);
}

}  // namespace game
