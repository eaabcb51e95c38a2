/*
 * Shows one variant out of a collected set. Init must run first, as it fills the list that the
 * other methods index.
 */
#include "game/dungeon/MarkedObjectOrganizer.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/dungeon/Marking.h"

namespace game {

void MarkedObjectOrganizer::Init() {
    std::vector<Marking*> found;
    object().GetComponentsInChildren(found);
    markings.assign(found.begin(), found.end());
    nMarkings = static_cast<int>(markings.size());
    // Hiding has to follow the search, which would not find hidden markings.
    DespawnAll();
    Spawn(0);
}

void MarkedObjectOrganizer::SpawnRandom() {
    DespawnAll();
    Spawn(eng::Random::Range(0, nMarkings));
}

void MarkedObjectOrganizer::Spawn(int input) {
    // The order matters: with three markings, 5 becomes 2 and -4 becomes 0; with none, 0 becomes
    // -1, then 0 again, and the next check returns.
    if (input >= nMarkings) input = nMarkings - 1;
    if (input < 0) input = 0;
    if (input >= nMarkings) return;  // no markings at all
    if (Marking* m = markings[static_cast<size_t>(input)].get()) m->Active(true);
}

void MarkedObjectOrganizer::DespawnAll() {
    for (const eng::Ref<Marking>& m : markings) {
        if (m) m->Active(false);
    }
}

void MarkedObjectOrganizer::SetPosition(const eng::SceneObject& t) {
    object().SetPosition(t.position());
}

}  // namespace game
