#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/Manager.h"

namespace game {

// Marks the scene as the tutorial and keeps its notes.
class TutManager : public Manager {
  public:
    static eng::Ref<TutManager> instance;

    // Sets the hub's tutorial flag.
    void Init() override;

  protected:
    void OnCreate() override;
};

}  // namespace game
