#pragma once

#include "engine/core/Component.h"

namespace game {

// A spot in a tutorial room that opens a note when the player walks into it (its object carries a trigger
// collider). It stays armed: a note that has been closed ignores it.
//
// Settings (default in UiComponents.cpp): "Note" (the id of the note it opens; clamped to the notes there
// are).
class TutTrigger final : public eng::Component {
  public:
    int Note = 0;

  protected:
    void OnTriggerBegin(eng::Collider& other) override;
};

}  // namespace game
