#pragma once

namespace eng {

class Registry;

// Registers every component the engine provides (physics, rendering, UI, audio, adverts) with a world's
// registry.
void RegisterEngineComponents(Registry& registry);

// Each subsystem registers its own components; RegisterEngineComponents calls them all.
void RegisterPhysicsComponents(Registry& registry);
void RegisterRenderComponents(Registry& registry);
// The Animator and ParticleRenderer settings (called by RegisterRenderComponents).
void RegisterAnimationComponents(Registry& registry);
void RegisterUiComponents(Registry& registry);
void RegisterAudioComponents(Registry& registry);
void RegisterAdComponents(Registry& registry);

}  // namespace eng
