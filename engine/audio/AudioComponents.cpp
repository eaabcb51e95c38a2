#include "engine/Engine.h"

namespace eng {

void RegisterAudioComponents(Registry& registry) { (void)registry; }

}  // namespace eng
