/*
 * Finds a monster's bar graphic once and scales its width to the health fraction.
 */
#include "game/ui/LifeBarScript.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "game/dungeon/Marking.h"

namespace game {

void LifeBarScript::OnActivate() {
    if (lookedUp_) return;
    // Set before the search, so a search that finds no Marking is not repeated.
    lookedUp_ = true;
    for (eng::SceneObject* child : object().children()) {
        if (Marking* marking = child->GetComponentInChildren<Marking>(true)) {
            bar = &marking->object();
            return;
        }
    }
}

void LifeBarScript::UpdateBar(float f) {
    if (!bar) return;
    // 1.3 is drawn as 1 and -0.2 as 0.
    bar->SetLocalScale({std::clamp(f, 0.0f, 1.0f), 1.0f, 1.0f});
}

}  // namespace game
