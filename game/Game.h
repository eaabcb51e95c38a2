#pragma once

#include <string>

#include "engine/data/Json.h"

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
// game camera, a HUD canvas and the room of `mapFile` (a .tmj path), named "Room". With `wholeRoomSize` above
// 0 the camera is a still one over the room's centre that sees `wholeRoomSize` units above and below it.
eng::Json RoomPreviewScene(const std::string& mapFile, float wholeRoomSize = 0.0f);

// Shows variant combination `index` of the current room (the hub's current level): the organizers of the
// room in order, the first one changing fastest, each showing one of its markings. Returns how many
// combinations the room can draw (1 for a room without organizers) and, in `description`, the shown
// combination by the organizers' and markings' names ("Props A, Threshold UrnLeft"); shows nothing when
// `index` is out of range. 0 without a current room.
int ShowRoomVariant(int index, std::string* description);

// Opens a screen of the current game scene, for a look at it: "pause" (the pause control), "gameover" (the
// run ends), "revival" (the last heart lost to damage, so the revival window opens when its advert is
// ready). False when the scene has no game hub or the name is none of these.
bool ShowScreen(const std::string& name);

}  // namespace game
