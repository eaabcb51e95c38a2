#include "engine/Engine.h"

namespace eng {

void RegisterAnimationComponents(Registry& registry) { (void)registry; }

}  // namespace eng
