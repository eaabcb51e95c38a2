#include "engine/Engine.h"

namespace eng {

void RegisterUiComponents(Registry& registry) { (void)registry; }

}  // namespace eng
