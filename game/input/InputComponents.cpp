#include "engine/core/Registry.h"
#include "engine/ui/RectWidget.h"
#include "game/core/CoreComponents.h"
#include "game/input/IconScript.h"
#include "game/input/JoystickScript.h"
#include "game/input/KeyButton.h"
#include "game/input/TouchManager.h"

namespace game {

void RegisterInputComponents(eng::Registry& registry) {
    // The touch manager reads the frame's touches before the actors that steer by them; the joystick is
    // drawn later in the frame, from what it read.
    registry.Register<TouchManager>("TouchManager")
        .ReadsInput()
        .Field("fTimeThreshold", &TouchManager::fTimeThreshold, 0.3f, eng::Unit::Seconds)
        .Op("JoystickButton", &TouchManager::JoystickButton);
    registry.Register<JoystickScript>("JoystickScript")
        .Field("stick", &JoystickScript::stick, eng::Ref<eng::RectWidget>());
    registry.Register<KeyButton>("KeyButton");
    registry.Register<IconScript>("IconScript")
        .Field("holdTime", &IconScript::holdTime, 0.5f, eng::Unit::Seconds)
        .Field("dragDistance", &IconScript::dragDistance, 1.0f, eng::Unit::Pixels)
        .Op("ButtonDown", &IconScript::ButtonDown)
        .Op("ButtonReleased", &IconScript::ButtonReleased);
}

}  // namespace game
