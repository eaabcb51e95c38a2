#pragma once

#include "engine/core/Component.h"

namespace game {

// Marks where the player enters a room. It has no data and no behaviour: the room points to it through its
// `entrance` setting.
class EntranceScript final : public eng::Component {};

}  // namespace game
