#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class SceneObject;
}

namespace game {

// What the monsters chase: one shared target, normally the player, for a while a bait.
class MonsterTargetManager : public eng::Component {
  public:
    eng::Ref<eng::SceneObject> target;

    void SetTarget(eng::SceneObject* input) { target = input; }
    // Makes the player (the catalogue's `player`) the target again.
    void TargetPlayer();
};

}  // namespace game
