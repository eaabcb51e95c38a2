#include "engine/core/Registry.h"
#include "game/core/CoreComponents.h"
#include "game/input/TouchManager.h"

namespace game {

void RegisterInputComponents(eng::Registry& registry) { registry.Register<TouchManager>("TouchManager"); }

}  // namespace game
