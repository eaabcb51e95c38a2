#pragma once

#include "engine/core/Component.h"

namespace game {

// An in-game manager that the scene hub initialises explicitly, in its fixed order, when the scene starts.
// Managers do their set-up here rather than in engine callbacks, because they depend on one another.
class Manager : public eng::Component {
  public:
    virtual void Init() {}
};

}  // namespace game
