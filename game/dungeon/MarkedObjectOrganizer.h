#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class SceneObject;
}

namespace game {

class Marking;

// A set of alternative variants, each a Marking below the organizer, of which exactly one is shown; a new one
// is drawn at random each time the organizer's room is entered. Organizers inside a room are set up by the
// room; those outside every room belong to the level manager, which carries them to each room it enters.
class MarkedObjectOrganizer : public eng::Component {
  public:
    // The variants in the order the scene lists the organizer's descendants; fixed by Init.
    std::vector<eng::Ref<Marking>> markings;

    // Collects the markings on the organizer's object and its descendants that are active now, hides them all
    // and shows the first.
    void Init();
    // Hides every marking, then shows one drawn in [0, nMarkings), each equally likely.
    void SpawnRandom();
    // Shows marking `input`, clamped into range: at most nMarkings - 1, then at least 0. Nothing for an
    // organizer without markings.
    void Spawn(int input);
    // Hides every marking, first to last.
    void DespawnAll();
    // Places the organizer's object at the position of `t`.
    void SetPosition(const eng::SceneObject& t);
    [[nodiscard]] int MarkingCount() const { return nMarkings; }

  private:
    int nMarkings = 0;
};

}  // namespace game
