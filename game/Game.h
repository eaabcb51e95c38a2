#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace eng {
class Registry;
}

namespace game {

// Registers every component of the game under the names the data files use.
void RegisterAll(eng::Registry& registry);
// The scene the process opens first.
const char* FirstScene();
// The run of the current game or tutorial scene for a headless run's summary, for example
// "score 3, difficulty 1, hearts 2, countdown 12.4 s" and ", game over" once the run has ended; empty without
// a hub.
std::string DescribeRun();
// The plain scene a room map is previewed in: the game hub (which summons the player and the joystick), the
// game camera, a HUD canvas and the room of `mapFile` (a .tmj path), named "Room".
nlohmann::json RoomPreviewScene(const std::string& mapFile);

}  // namespace game
