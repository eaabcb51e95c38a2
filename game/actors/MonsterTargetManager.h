#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class SceneObject;
}

namespace game {

// What the monsters chase: one shared target, read by every monster each frame. It is the player from the
// moment the catalogue summons it; a bait takes its place while it is out (the bait item sets it just before
// the bait effect is released), and the player gets it back when a bait effect that resets the target ends
// and whenever a room is left. Monsters earlier and later in the frame may see different targets in the
// frame in which it changes.
class MonsterTargetManager : public eng::Component {
  public:
    eng::Ref<eng::SceneObject> target;

    // Makes `input` the target. Nothing changes for a missing object (a bait asked from a pool that has no
    // copy): the monsters keep their target rather than being left with none.
    void SetTarget(eng::SceneObject* input);
    // Makes the player (the catalogue's `player`) the target again.
    void TargetPlayer();
};

}  // namespace game
