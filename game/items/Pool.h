#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace eng {
class SceneObject;
}

namespace game {

// A fixed ring of copies of one template, all made once when the scene starts and kept inactive under the
// pool parent (`pools` of the catalogue) until handed out. The ring is strict: the copy at `iterator` is the
// only candidate, and when it is still in play the request is dropped, even if later copies are free. So at
// most `size` copies of a kind are in play, and nothing is instantiated or destroyed during play.
//
// Added at run time to the hub's object by PoolManager::Init; all calls on the game thread.
class Pool : public eng::Component {
  public:
    // Starts the ring at copy 0 and makes the copies (see CreatePool).
    void Init(eng::TemplateRef prefab, int size);
    // Makes `size` copies of `prefab`, one after the other, under the pool parent, each deactivated as soon
    // as it is made: its creation handlers (and, as pooled templates are active, its activation and
    // deactivation handlers) run here, once, before it is ever handed out. Does nothing when the pool has its
    // copies already or `prefab` is absent; a size of 0 or less gives a pool that hands out nothing.
    void CreatePool(eng::TemplateRef prefab, int size);

    // Hands out the next copy of the ring: activates it (its activation handlers see its previous place),
    // then puts it at `position` (a teleport, also inside physics-step callbacks) and turns its up direction
    // to `forward`, and moves the ring on. A zero `forward` turns the copy upright (up = +y) rather than
    // keeping the direction of its last use, so effects released without a direction (death effects) look
    // the same every time. Dropped when the pool has no copies or the next copy is still active.
    void ActivateFromPool(eng::Vec3 position, eng::Vec3 forward);
    // Hands out the next copy attached to `parent`: activates it, makes it a child of `parent` keeping its
    // world orientation, and puts it at the parent's origin. Same guard and ring step as ActivateFromPool.
    void SetParentFromPool(eng::SceneObject& parent);
    // Puts copy `i` back: under the pool parent again (keeping its world placement) and deactivated. Does
    // nothing when `i` names no copy or that copy is inactive. The ring does not move.
    void DeactivateFromPool(int i);
    // The copy the next activation hands out if it is free (even while it is active); nullptr for a pool
    // without copies.
    [[nodiscard]] eng::SceneObject* GetTransformFromPool() const;

    // The copies in ring order (empty without copies) and the ring position, for inspection.
    [[nodiscard]] int size() const { return static_cast<int>(pool.size()); }
    [[nodiscard]] eng::SceneObject* copy(int i) const;
    [[nodiscard]] int next() const { return iterator; }

  private:
    // The copy at `iterator` when it can be handed out now: alive and inactive; otherwise nullptr.
    eng::SceneObject* FreeNext() const;
    void Advance();

    std::vector<eng::Ref<eng::SceneObject>> pool;
    bool created_ = false;  // CreatePool made the copies (an empty ring for a size of 0)
    int iterator = 0;
};

}  // namespace game
