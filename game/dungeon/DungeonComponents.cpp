/*
 * Enters the dungeon's component types in the engine's registry, each under its class name as a
 * string, with the fields that can be set by name, a value for each and a unit for each float. It
 * runs no game logic and changes only the registry passed in. References a component finds for
 * itself, such as a door's looks, are not listed.
 */
#include "engine/core/Registry.h"
#include "game/core/CoreComponents.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/DungeonObjects.h"
#include "game/dungeon/EntranceScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "game/dungeon/Marking.h"
#include "game/dungeon/StepScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/dungeon/TwinPortalScript.h"

namespace game {

// The compiler checks the member pointers but not the strings, so renaming a member leaves its
// registered name as it was.
void RegisterDungeonComponents(eng::Registry& registry) {
    registry.Register<LevelManager>("LevelManager")
        .Field("fLevelOffset", &LevelManager::fLevelOffset, 35.0f, eng::Unit::Units);
    registry.Register<LevelScript>("LevelScript")
        .Field("id", &LevelScript::id, 0)
        .Field("iDifficulty", &LevelScript::iDifficulty, 0)
        .Field("fTime", &LevelScript::fTime, 10.0f, eng::Unit::Seconds)
        .Field("entrance", &LevelScript::entrance, nullptr);
    registry.Register<DungeonObjects>("DungeonObjects")
        .Field("ActivateOnEnable", &DungeonObjects::ActivateOnEnable, true);
    registry.Register<MarkedObjectOrganizer>("MarkedObjectOrganizer");
    registry.Register<Marking>("Marking");
    registry.Register<EntranceScript>("EntranceScript");
    // DoorScript::OnSetUp sorts looks by this flag: with two looks both at false, the later one
    // found becomes `closed`, `open` stays empty, and unlocking shows no look.
    registry.Register<DoorState>("DoorState").Field("open", &DoorState::open, false);
    registry.Register<DoorScript>("DoorScript");
    // `element` is private: its address can be taken here only because PortalDoorScript befriends
    // this exact function.
    registry.Register<PortalDoorScript>("PortalDoorScript")
        .Field("element", &PortalDoorScript::element, AssetManager::RuneIDs::Fire);
    registry.Register<StepScript>("StepScript")
        .Field("SwitchObject", &StepScript::SwitchObject, nullptr)
        .Field("activeState", &StepScript::activeState, nullptr)
        .Field("nonActiveState", &StepScript::nonActiveState, nullptr);
    registry.Register<WeightScript>("WeightScript");
    registry.Register<TwinScript>("TwinScript");
    registry.Register<TwinPortalScript>("TwinPortalScript")
        .Field("A", &TwinPortalScript::A, nullptr)
        .Field("B", &TwinPortalScript::B, nullptr);
    registry.Register<TimerManager>("TimerManager")
        .Field("fAddedTime", &TimerManager::fAddedTime, 11.0f, eng::Unit::Seconds)
        .Field("fCriticalThreshold", &TimerManager::fCriticalThreshold, 3.0f, eng::Unit::Seconds)
        .Field("fHighlightTime", &TimerManager::fHighlightTime, 1.0f, eng::Unit::Seconds);
}

}  // namespace game
