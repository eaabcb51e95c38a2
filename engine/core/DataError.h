#pragma once

#include <stdexcept>

namespace eng {

// A problem in a data file (scene, template, sprite, room). The message names the file and the place in it,
// e.g. "assets/scenes/GameScene.json: /objects/2/components/0/fSpeed: expected a number".
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace eng
