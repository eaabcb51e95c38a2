#include "engine/Engine.h"

namespace eng {

void RegisterRenderComponents(Registry& registry) { (void)registry; }

}  // namespace eng
