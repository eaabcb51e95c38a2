/*
 * Fills one registry by passing it to five subsystem functions in turn, physics first.
 */
#include "engine/Engine.h"

namespace eng {

void RegisterEngineComponents(Registry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
    RegisterAudioComponents(registry);
    RegisterAdComponents(registry);
}

}  // namespace eng
