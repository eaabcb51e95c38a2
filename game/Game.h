#pragma once

namespace eng {
class Registry;
}

namespace game {

// Registers every component of the game under the names the data files use.
void RegisterAll(eng::Registry& registry);
// The scene the process opens first.
const char* FirstScene();

}  // namespace game
