#include "game/items/EffectScript.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameMaster.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"
#include "game/ui/TutTrigger.h"

namespace game {

void EffectScript::OnActivate() {
    timer = 0.0f;
    // Undoes the growth of the copy's last life.
    object().SetLocalScale({1.0f, 1.0f, 1.0f});
}

void EffectScript::OnPhysicsStep() {
    if (GameMaster::Paused()) return;
    Move();
}

void EffectScript::OnFrame() {
    if (GameMaster::Paused()) return;
    UpdateTimer();
    // An effect that has just ended keeps the size it ended with; its next life starts at scale 1 anyway.
    if (object().activeSelf()) Grow();
}

void EffectScript::OnTriggerBegin(eng::Collider& other) {
    if (EndsOnContact(other.object())) Die();
}

void EffectScript::Move() {
    if (bStatic) return;
    eng::SceneObject& self = object();
    self.SetPosition(self.position() + self.up() * (fSpeed * world().DeltaTime()));
}

void EffectScript::UpdateTimer() {
    // The age is tested before it is raised, so the end comes one frame after the period is
    // reached: with a period of 1 s and 0.4 s frames, the third frame reaches 1.2 and the fourth
    // calls Die.
    if (timer < fLifePeriod) {
        timer += world().DeltaTime();
    } else if (bDieItself) {
        Die();
    }
}

void EffectScript::Grow() {
    if (!bGrowth) return;
    // The age overshoots the life period by less than a frame; the size stops at its end value. A life
    // period of 0 or less counts as over at once.
    const float progress = fLifePeriod > 0.0f ? std::min(timer / fLifePeriod, 1.0f) : 1.0f;
    // With a growth scale of 2 and a period of 4 s, age 1 s gives 2 * 0.25 + 1 = 1.5.
    const float s = fGrowthScale * progress + 1.0f;
    object().SetLocalScale({s, s, s});
}

void EffectScript::Die() {
    eng::SceneObject& self = object();
    if (!self.activeSelf()) return;
    self.SetActive(false);
    const GameMaster* hub = GameMaster::master.get();
    eng::SceneObject* poolParent = hub && hub->assets ? hub->assets->pools.get() : nullptr;
    if (poolParent) self.SetParent(poolParent, true);
    ResetTarget();
    // The move to the pool parent kept the world position, so the follow-up still appears where
    // the effect ended.
    PlayDeathEffect();
}

void EffectScript::ResetTarget() {
    if (!bResetTarget) return;
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->targeter) hub->targeter->TargetPlayer();
}

void EffectScript::PlayDeathEffect() {
    if (!bEffectOnDeath) return;
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateEffect(effect, object().position(), eng::Vec3());
}

bool EffectScript::EndsOnContact(const eng::SceneObject& other) const {
    if (bStatic) return false;
    const std::string& tag = other.tag();
    if (tag == object().tag()) return false;
    if (tag == Tags::Enemy) return bFriendly;
    if (tag == Tags::Player) return !bFriendly;
    if (tag == Tags::Wormhole) return !bTeleportable;
    if (tag == Tags::StepSwitch || tag == Tags::Coin || tag == Tags::Key || tag == Tags::Interactable) {
        return false;
    }
    // A tutorial note's spot is a marker on the floor, not an obstacle: a wave cast while standing in one
    // (where the note has just said to cast it) flies on.
    if (other.GetComponent<TutTrigger>()) return false;
    return true;
}

}  // namespace game
