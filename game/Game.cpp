/*
 * Connects the game to the engine and offers helpers for inspecting it from outside: a text
 * summary of the run, a scene built around a single room map, stepping through a room's marking
 * combinations, and bringing up a screen by name. The helpers that act on a running game reach it
 * through GameMaster::master and return an empty string, 0 or false when it is not there.
 */
#include "game/Game.h"

#include <algorithm>
#include <cstdio>

#include "engine/data/JsonReader.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "game/dungeon/Marking.h"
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

// Gives an empty string until the hub, its stats and its timer all exist.
std::string DescribeRun() {
    const GameMaster* hub = GameMaster::master.get();
    if (!hub || !hub->stats || !hub->timer) return "";
    char text[128];
    // The countdown ends a frame after crossing zero; a run out of time reads 0.0, not -0.0.
    std::snprintf(text, sizeof text, "score %d, difficulty %d, hearts %d, countdown %.1f s%s",
                  hub->stats->iScore, hub->stats->iDifficulty, hub->stats->iHealth,
                  std::max(0.0, static_cast<double>(hub->timer->GetTimer())),
                  hub->over() ? ", game over" : "");
    return text;
}

eng::Json RoomPreviewScene(const std::string& mapFile, float wholeRoomSize) {
    // Written as a scene file is and read by the data reader: far less code than building it value by value.
    std::string camera = R"({"name": "Main Camera", "template": "GameCamera"})";
    // Zero or less keeps the game's own camera template; a positive size swaps in a fixed camera
    // with that orthographic size.
    if (wholeRoomSize > 0.0f) {
        camera = R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", )"
                 R"("orthographicSize": )" +
                 eng::WriteJson(wholeRoomSize) +
                 R"(, "backgroundColor": "#1b1718", "backgroundSprite": "dungeon/wall_top"}]})";
    }
    // The map name goes through WriteJson, which quotes and escapes it, so unusual characters
    // cannot break the scene text.
    const std::string text =
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}]},)"
        R"( {"name": "GameMaster", "template": "GameHub"}, )" +
        camera + R"(, {"name": "Room", "room": )" + eng::WriteJson(mapFile) + "}]}";
    return eng::ParseJson(text, "the preview scene of " + mapFile);
}

// Spawns one combination of markings, one per organizer, and returns how many combinations there
// are. An index out of range, such as -1, only asks for the count and leaves the room as it is.
int ShowRoomVariant(int index, std::string* description) {
    const GameMaster* hub = GameMaster::master.get();
    LevelScript* room = hub && hub->levels ? hub->levels->CurrentRoom() : nullptr;
    if (!room) return 0;
    std::vector<MarkedObjectOrganizer*> organizers;
    long long count = 1;
    for (const auto& ref : room->mos) {
        MarkedObjectOrganizer* o = ref.get();
        // An organizer without markings would turn the count into 0 and make the modulo below
        // divide by zero.
        if (!o || o->MarkingCount() == 0) continue;
        organizers.push_back(o);
        // Capping after each factor keeps the product within long long and the result within int.
        count = std::min<long long>(count * o->MarkingCount(), 1 << 30);
    }
    if (index < 0 || index >= count) return static_cast<int>(count);
    std::string text;
    // The index is read as a number with one digit per organizer, the first changing fastest. With
    // 3 and 4 markings there are 12 variants, and index 7 gives 7 % 3 = 1, then 7 / 3 = 2 and 2 %
    // 4 = 2.
    int rest = index;
    for (MarkedObjectOrganizer* o : organizers) {
        const int k = rest % o->MarkingCount();
        rest /= o->MarkingCount();
        // Clears the previous variant first, so that markings of two variants do not mix.
        o->DespawnAll();
        o->Spawn(k);
        const Marking* marking = o->markings[static_cast<size_t>(k)].get();
        text += (text.empty() ? "" : ", ") + o->object().name() + " " +
                (marking ? marking->object().name() : "?");
    }
    if (description) *description = text;
    return static_cast<int>(count);
}

// True means the name was known and the needed objects were there, not that the screen is
// confirmed to be showing.
bool ShowScreen(const std::string& name) {
    GameMaster* hub = GameMaster::master.get();
    if (!hub) return false;
    if (name == "pause") {
        hub->PauseGame();
    } else if (name == "gameover") {
        hub->GameOver();
    } else if (name == "revival") {
        if (!hub->stats) return false;
        // Goes through the ordinary damage call instead of setting the hearts, and stops as soon
        // as a hit pauses or ends the game.
        while (hub->stats->iHealth > 0 && !hub->gamePaused && !hub->over())
            hub->stats->GetDamaged();
    } else {
        return false;
    }
    return true;
}

}  // namespace game
