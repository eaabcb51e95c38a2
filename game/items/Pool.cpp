/*
 * Keeps a fixed ring of ready-made copies and hands them out in order. Init fills the ring with
 * inactive copies; each activation takes the copy at `iterator`, switches it on, places it and
 * moves the iterator along. Copies come back through DeactivateFromPool or by being switched off
 * elsewhere, since activeSelf is the only record of use.
 */
#include "game/items/Pool.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"

namespace game {

namespace {

// The home of every inactive copy; the scene root when the catalogue made none.
eng::SceneObject* PoolParent() {
    const GameMaster* hub = GameMaster::master.get();
    return hub && hub->assets ? hub->assets->pools.get() : nullptr;
}

}  // namespace

void Pool::Init(eng::TemplateRef prefab, int size) {
    iterator = 0;
    CreatePool(prefab, size);
}

void Pool::CreatePool(eng::TemplateRef prefab, int size) {
    if (created_ || !prefab) return;
    // Set even when the size is 0, so a later call adds nothing; an empty template leaves it
    // unset.
    created_ = true;
    if (size <= 0) return;
    pool.reserve(static_cast<size_t>(size));
    eng::SceneObject* parent = PoolParent();
    for (int i = 0; i < size; ++i) {
        eng::SceneObject& made = world().Instantiate(*prefab, parent);
        pool.emplace_back(&made);
        made.SetActive(false);
    }
}

eng::SceneObject* Pool::copy(int i) const {
    return i >= 0 && i < size() ? pool[static_cast<size_t>(i)].get() : nullptr;
}

eng::SceneObject* Pool::FreeNext() const {
    eng::SceneObject* next = copy(iterator);
    // Looks at one copy only: while it is out, nothing is handed out, even if others are free.
    return next && !next->activeSelf() ? next : nullptr;
}

void Pool::Advance() {
    // Reached only after FreeNext found a copy, so size() is not 0. With 5 copies, 4 wraps to 0.
    iterator = (iterator + 1) % size();
}

void Pool::ActivateFromPool(eng::Vec3 position, eng::Vec3 forward) {
    eng::SceneObject* next = FreeNext();
    if (!next) return;
    next->SetActive(true);
    next->Teleport(position);
    next->SetUp(forward);
    Advance();
}

void Pool::SetParentFromPool(eng::SceneObject& parent) {
    eng::SceneObject* next = FreeNext();
    if (!next) return;
    next->SetActive(true);
    next->SetParent(&parent, true);
    // The parent's own position is its origin: local (0, 0, 0), placed at once like every pool placement.
    next->Teleport(parent.position());
    Advance();
}

void Pool::DeactivateFromPool(int i) {
    eng::SceneObject* c = copy(i);
    if (!c || !c->activeSelf()) return;
    c->SetParent(PoolParent(), true);
    c->SetActive(false);
}

eng::SceneObject* Pool::GetTransformFromPool() const {
    return copy(iterator);
}

}  // namespace game
