#include "engine/Engine.h"

namespace eng {

void RegisterPhysicsComponents(Registry& registry) { (void)registry; }

}  // namespace eng
