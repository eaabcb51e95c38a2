#pragma once

#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace game {

// The one-instance rule of the hubs and the scene managers, applied at creation: `self` registers in
// `instance` when no live one is registered there (a destroyed one counts as none); a later duplicate
// destroys its own scene object and leaves `instance` as it is.
template <class T>
void ClaimInstance(eng::Ref<T>& instance, T& self) {
    if (!instance) {
        instance = &self;
    } else if (instance != &self) {
        self.world().Destroy(self.object());
    }
}

}  // namespace game
