/*
 * Connects the game to the engine: it registers the game's components, names the first scene,
 * summarises the current run as text and builds a small scene around one room map.
 */
#include "game/Game.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "game/core/CoreComponents.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/score/StatsManager.h"

namespace game {

void RegisterAll(eng::Registry& registry) {
    RegisterCoreComponents(registry);
    RegisterDungeonComponents(registry);
    RegisterActorComponents(registry);
    RegisterItemComponents(registry);
    RegisterScoreComponents(registry);
    RegisterInputComponents(registry);
    RegisterUiComponents(registry);
}

const char* FirstScene() {
    return GameManager::SceneName(GameManager::Home);
}

// Gives an empty string while the hub, its stats or its timer is missing, so it can be called
// outside a run.
std::string DescribeRun() {
    const GameMaster* hub = GameMaster::master.get();
    if (!hub || !hub->stats || !hub->timer) return "";
    // snprintf cuts longer text at 127 characters and still terminates it.
    char text[128];
    // The countdown ends a frame after crossing zero; a run out of time reads 0.0, not -0.0.
    std::snprintf(text, sizeof text, "score %d, difficulty %d, hearts %d, countdown %.1f s%s", hub->stats->iScore,
                  hub->stats->iDifficulty, hub->stats->iHealth, std::max(0.0, static_cast<double>(hub->timer->GetTimer())),
                  hub->over() ? ", game over" : "");
    return text;
}

nlohmann::json RoomPreviewScene(const std::string& mapFile) {
    using nlohmann::json;
    // Brace depth matters: nlohmann reads a list made up of pairs that start with a string as an
    // object, and other lists, such as {540, 960}, as arrays.
    return json{{"objects",
                 {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}, {"referenceResolution", {540, 960}}}}}},
                  {{"name", "GameMaster"}, {"template", "GameHub"}},
                  {{"name", "Main Camera"}, {"template", "GameCamera"}},
                  {{"name", "Room"}, {"room", mapFile}}}}};
}

}  // namespace game
