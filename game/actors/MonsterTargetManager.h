#pragma once

#include "engine/core/Component.h"

namespace game {

// What the monsters chase.
class MonsterTargetManager : public eng::Component {
public:
};

}  // namespace game
