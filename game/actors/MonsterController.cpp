/*
 * Steers a monster and turns contacts into damage, conditions or a swap. OnFrame leaves a walk
 * flag and a turned heading, which OnPhysicsStep uses to move the object. Conditions live in the
 * CharacterMotor and life in the MonsterScript beside it, so this class reads and changes them
 * there and keeps no copies. No frame step refreshes the sprite, so UpdateColor has to follow
 * every change of the conditions.
 */
#include "game/actors/MonsterController.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterScript.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameMaster.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"

namespace game {

namespace {

const eng::Vec3 kUp{0.0f, 1.0f, 0.0f};

// Accepts an empty mark, and calls SetActive only when the mark's own switch really changes.
void ShowMark(const eng::Ref<eng::SceneObject>& mark, bool show) {
    eng::SceneObject* o = mark.get();
    if (o && o->activeSelf() != show) o->SetActive(show);
}

}  // namespace

void MonsterController::OnSetUp() {
    eng::SceneObject& o = object();
    if (!ren) ren = o.GetComponentInChildren<eng::SpriteRenderer>(true);
    mot = o.GetComponent<CharacterMotor>();
    ms = o.GetComponent<MonsterScript>();
    anim = o.GetComponent<eng::Animator>();
    // The sprite's own colour must be read before UpdateColor below writes to the sprite.
    if (const eng::SpriteRenderer* r = ren.get()) col = r->color();
    setUp_ = true;
    // The markers are hidden until a condition shows them (a template may leave them switched on).
    UpdateColor();
}

void MonsterController::OnActivate() {
    // Before set-up, col is still transparent black. Running UpdateColor then could paint an
    // assigned sprite with it, and OnSetUp would record that as the monster's own colour.
    if (!setUp_) return;
    if (CharacterMotor* m = mot.get()) {
        m->ResetConditions();
        m->SetAngle(180.0f);
    }
    UpdateColor();
}

eng::SceneObject* MonsterController::Target() const {
    const GameMaster* hub = GameMaster::master.get();
    return hub && hub->targeter ? hub->targeter->target.get() : nullptr;
}

void MonsterController::OnFrame() {
    if (GameMaster::Paused()) return;
    // The distance comes first because both the walk flag and the attack test below read it.
    CalcDistanceToPlayer();
    UpdateVert();
    MonsterScript* script = ms.get();
    // A perplexed boss is already awake, so it turns toward the target here while OnPhysicsStep
    // still keeps it from walking.
    if (script && script->IsAwake()) UpdateMovement();
    UpdateAnimator();
    CharacterMotor* m = mot.get();
    // This runs after the turn, so the attack leaves along this frame's heading. Paralysis is not
    // tested: a paralysed monster stands still but can attack.
    if (fDistanceToPlayer <= fMinDistanceToPlayer && m && !m->Frozen() && script)
        script->Attack(m->GetForward());
}

void MonsterController::OnPhysicsStep() {
    if (GameMaster::Paused()) return;
    const MonsterScript* script = ms.get();
    if (script && script->IsAwake() && !script->perplex) UpdateFixedMovement();
}

void MonsterController::CalcDistanceToPlayer() {
    const eng::SceneObject* target = Target();
    // Without a target, the 0 counts as within any non-negative reach, so UpdateVert stops the
    // walk.
    fDistanceToPlayer = target ? (target->position() - object().position()).Length() : 0.0f;
}

void MonsterController::UpdateVert() {
    const CharacterMotor* m = mot.get();
    const MonsterScript* script = ms.get();
    // The same comparison as the attack test in OnFrame, so a monster exactly at its reach stands
    // and attacks.
    if (fDistanceToPlayer <= fMinDistanceToPlayer)
        fVert = 0.0f;
    else if (!m || m->Frozen() || m->Paralyzed() || !m->mobile || (script && script->perplex))
        fVert = 0.0f;
    else
        fVert = 1.0f;
}

void MonsterController::UpdateMovement() {
    CharacterMotor* m = mot.get();
    const eng::SceneObject* target = Target();
    if (m && target) m->Turn(target->position());
}

void MonsterController::UpdateAnimator() {
    eng::Animator* a = anim.get();
    if (!a) return;
    // GetDir rather than the raw angle: a heading of -90 after a turn reaches the animator as 270.
    if (CharacterMotor* m = mot.get()) a->SetFloat("angle", m->GetDir());
    a->SetFloat("vert", fVert);
    const MonsterScript* script = ms.get();
    if (!script) return;
    a->SetBool("attack", script->GetAttack());
    if (script->Boss()) a->SetBool("awake", script->IsAwake());
}

void MonsterController::UpdateFixedMovement() {
    const MonsterScript* script = ms.get();
    // Only the walk stops for a dying monster; OnFrame still turns and animates it.
    if (script && script->dying) return;
    if (CharacterMotor* m = mot.get()) m->MoveForward(fVert);
}

void MonsterController::UpdateColor() {
    const CharacterMotor* m = mot.get();
    const bool paralyzed = m && m->Paralyzed();
    const bool frozen = m && m->Frozen() && !paralyzed;
    if (eng::SpriteRenderer* r = ren.get())
        r->SetColor(paralyzed ? kParalyzedColor : frozen ? kFrozenColor : col);
    ShowMark(paralyzedMark, paralyzed);
    ShowMark(frozenMark, frozen);
}

void MonsterController::SwapMonster(AssetManager::MonsterIDs id) {
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateNPC(id, object().position(), kUp);
    if (MonsterScript* script = ms.get()) script->Deactivate();
}

void MonsterController::SwapItem(AssetManager::ItemIDs id) {
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateItem(id, object().position(), kUp);
    if (MonsterScript* script = ms.get()) script->Deactivate();
}

void MonsterController::OnContact(std::string_view tag) {
    MonsterScript* script = ms.get();
    CharacterMotor* m = mot.get();
    if (!script) return;
    const bool boss = script->Boss();
    if (boss && !script->IsAwake()) script->WakeUp();

    if (tag == Tags::Explosion) {
        // The hit may end and deactivate the monster, yet the lines after it still run. The next
        // OnActivate clears the conditions again in any case.
        script->GetHurt(kExplosionHit);
        if (m) m->ResetConditions();
        UpdateColor();
    } else if (tag == Tags::PlayerAttack) {
        // With the default fMaxLife of 1, a single hit leaves exactly 0, which GetHurt already
        // treats as the end.
        script->GetHurt(kPlayerAttackHit);
    } else if (tag == Tags::Heat) {
        script->GetHurt(kHeatHit);
        if (m) m->ResetConditions();
        UpdateColor();
    } else if (tag == Tags::Cold) {
        script->GetHurt(kColdHit);
        if (m) {
            // UpdateColor shows paralysis over freezing, so a paralysed flag left set would hide
            // the frozen colour and marker.
            m->SetParalyze(false);
            // This class has no timer for the condition: it lasts until heat, an explosion, an
            // energy contact or the next activation clears it.
            m->SetFrozen(true);
        }
        UpdateColor();
    } else if (tag == Tags::Magic) {
        if (boss)
            script->GetHurt(kBossHit);
        else
            SwapMonster(AssetManager::MonsterIDs::Invisible);
    } else if (tag == Tags::Life) {
        if (boss)
            script->GetHurt(kBossHit);
        else
            SwapItem(AssetManager::ItemIDs::Egg);
    } else if (tag == Tags::Energy) {
        script->GetHurt(kEnergyHit);
        if (m) {
            m->SetFrozen(false);
            m->SetParalyze(true);
        }
        UpdateColor();
    }
}

void MonsterController::OnTriggerBegin(eng::Collider& other) {
    OnContact(other.object().tag());
}

void MonsterController::OnCollisionBegin(eng::Collider& other) {
    (void)other;
    // A collision skips the contact table and costs no life. Ordinary monsters are awake already,
    // so WakeUp returns at once for them.
    if (MonsterScript* script = ms.get()) script->WakeUp();
}

}  // namespace game
