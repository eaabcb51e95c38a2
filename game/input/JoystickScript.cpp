/*
 * Copies the touch manager's pivot and stick onto two widgets; with a widget 200 pixels high and
 * stick (1, 0), the knob sits 100 pixels right of the pivot.
 */
#include "game/input/JoystickScript.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameMaster.h"
#include "game/input/TouchManager.h"

namespace game {

void JoystickScript::OnCreate() {
    pivot = object().GetComponent<eng::RectWidget>();
}

void JoystickScript::OnFrame() {
    UpdateStick();
}

void JoystickScript::UpdateStick() {
    const GameMaster* hub = GameMaster::master.get();
    const TouchManager* touch = hub ? hub->touchInput : nullptr;
    if (!touch || !pivot) return;
    pivot->SetPosition(touch->pivot);
    if (stick) stick->SetPosition(touch->pivot + touch->stick * (pivot->size().y / 2.0f));
}

}  // namespace game
