/*
 * Connects the click of the object's Button, if it has one, to UseKey; the hub is looked up at
 * each click, not at creation.
 */
#include "game/input/KeyButton.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/core/GameMaster.h"
#include "game/items/InventoryManager.h"

namespace game {

void KeyButton::OnCreate() {
    if (eng::Button* button = object().GetComponent<eng::Button>()) {
        button->AddClickListener(*this, [] {
            const GameMaster* hub = GameMaster::master.get();
            if (hub && hub->inventory) hub->inventory->UseKey();
        });
    }
}

}  // namespace game
