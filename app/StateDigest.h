#pragma once

#include "engine/platform/Replay.h"

namespace eng {
class World;
}

namespace app {

// The game's state as a replay stores it every few frames and checks it when played again, read without
// changing anything: the game time, the scene, where the player is, the run (hearts, score, countdown,
// paused, over), the pool copies in play, and the objects active in the scene (their number and a hash of
// their names and exact positions, which catches a difference long before it shows in the other fields).
// Fields of a run read "-" while no game or tutorial scene is loaded.
eng::StateFields GameStateDigest(const eng::World& world);

}  // namespace app
