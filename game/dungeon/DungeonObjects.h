#pragma once

#include "engine/core/Component.h"

namespace game {

// Room content that comes back each time its room is entered: whatever of it was switched off during an
// earlier visit (a broken crate, a defeated monster) is switched on again.
//
// Settings (default in DungeonComponents.cpp): "ActivateOnEnable": whether the room's entry switches the
// object back on.
class DungeonObjects : public eng::Component {
  public:
    bool ActivateOnEnable{};

    // Activates the object when ActivateOnEnable is set; otherwise nothing.
    void Activate();
    void Deactivate();
};

}  // namespace game
