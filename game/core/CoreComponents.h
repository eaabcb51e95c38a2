#pragma once

namespace eng {
class Registry;
}

namespace game {

// Registers the components of one subsystem under the names the data files use.
void RegisterCoreComponents(eng::Registry& registry);
void RegisterDungeonComponents(eng::Registry& registry);
void RegisterActorComponents(eng::Registry& registry);
void RegisterItemComponents(eng::Registry& registry);
void RegisterScoreComponents(eng::Registry& registry);
void RegisterInputComponents(eng::Registry& registry);
void RegisterUiComponents(eng::Registry& registry);

}  // namespace game
