/*
 * Splits the driving in two: the frame picks a heading according to `mode`, and the physics step
 * moves the motor along it. Trigger contacts cut in between and change the heading, the mode or
 * the motor's conditions. Both halves go through `mot`, which OnSetUp finds, so until then, or on
 * an object without a motor, the steering calls do nothing.
 */
#include "game/actors/MovingObjectController.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameMaster.h"
#include "game/input/TouchManager.h"
#include "game/items/ItemScript.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"

namespace game {

void MovingObjectController::OnActivate() {
    // On the first activation `origin` has not been recorded yet, so restoring it would misplace
    // the object; OnSetUp raises the flag once it is known.
    if (activated) {
        object().SetLocalPosition(origin);
        if (CharacterMotor* m = mot.get()) m->SetAngle(fStartAngle);
    }
    if (CharacterMotor* m = mot.get()) m->ResetConditions();
}

void MovingObjectController::OnSetUp() {
    eng::SceneObject& o = object();
    origin = o.localPosition();
    activated = true;
    item = o.GetComponentInChildren<ItemScript>(true);
    mot = o.GetComponent<CharacterMotor>();
    timer = 0.0f;
    // The first activation ran before the motor was found, so its start heading is applied here.
    if (CharacterMotor* m = mot.get()) m->SetAngle(fStartAngle);
}

void MovingObjectController::OnFrame() {
    if (GameMaster::Paused()) return;
    UpdateMovement();
}

void MovingObjectController::OnPhysicsStep() {
    if (GameMaster::Paused()) return;
    UpdateFixedMovement();
}

void MovingObjectController::UpdateMovement() {
    switch (mode) {
        case Mode::Circle:
            CircleMovement();
            break;
        case Mode::Follow:
            FollowMovement();
            break;
        case Mode::Random:
            RandomMovement();
            break;
        case Mode::Controllable:
            ControllableMovement();
            break;
        default:
            break;
    }
}

void MovingObjectController::CircleMovement() {
    if (CharacterMotor* m = mot.get()) m->Turn(1.0f);
}

void MovingObjectController::FollowMovement() {
    CharacterMotor* m = mot.get();
    if (!m) return;
    const eng::SceneObject* followed = target.get();
    // An own `target` wins over the shared one. The shared target is read afresh each frame, so a
    // swap to a bait is followed without any notice; with neither, the heading stays.
    if (!followed) {
        const GameMaster* hub = GameMaster::master.get();
        followed = hub && hub->targeter ? hub->targeter->target.get() : nullptr;
    }
    if (followed) m->Turn(followed->position());
}

void MovingObjectController::RandomMovement() {
    timer += object().world().DeltaTime();
    // ChangeAngle zeroes the timer instead of subtracting the interval, so the overshoot is lost:
    // with an interval of 1 s and 0.3 s frames, the heading changes at 1.2 s and counting starts
    // again from 0.
    if (fChangingTime <= timer) ChangeAngle();
}

void MovingObjectController::ControllableMovement() {
    CharacterMotor* m = mot.get();
    if (!m) return;
    const eng::Vec2 stick = Stick();
    // Turn takes a point to face, not a direction, so the stick is added to the object's own
    // position.
    m->Turn(object().position() + eng::Vec3(stick.x, stick.y, 0.0f));
}

void MovingObjectController::UpdateFixedMovement() {
    CharacterMotor* m = mot.get();
    if (!m) return;
    m->MoveForward(mode == Mode::Controllable ? Stick().Length() : 1.0f);
}

void MovingObjectController::UpdateTriggerEnter() {
    if (mode == Mode::Random) ReverseAngle();
}

void MovingObjectController::ChangeAngle() {
    timer = 0.0f;
    if (CharacterMotor* m = mot.get()) m->SetAngle(static_cast<float>(eng::Random::Range(0, 360)));
}

void MovingObjectController::ReverseAngle() {
    timer = 0.0f;
    // A direction of 270 passes 450 to the motor.
    if (CharacterMotor* m = mot.get()) m->SetAngle(m->GetDir() + 180.0f);
}

void MovingObjectController::ReleaseItem() {
    const ItemScript* carried = item.get();
    if (!carried) return;
    // The carried script supplies just the id; the item that appears comes from the pool.
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateItem(carried->id, object().position(), eng::Vec3(0.0f, 1.0f, 0.0f));
}

void MovingObjectController::Die() {
    ReleaseItem();
    object().SetActive(false);
}

void MovingObjectController::OnContact(std::string_view tag) {
    CharacterMotor* m = mot.get();
    if (tag == Tags::Heat) {
        if (m) {
            // Each elemental branch writes both conditions, so within this table the latest
            // contact wins: Cold after Energy leaves the object frozen and no longer paralysed.
            m->SetParalyze(false);
            m->SetFrozen(false);
        }
    } else if (tag == Tags::Cold) {
        if (m) {
            m->SetParalyze(false);
            m->SetFrozen(true);
        }
    } else if (tag == Tags::Energy) {
        if (m) {
            m->SetFrozen(false);
            m->SetParalyze(true);
        }
    } else if (tag == Tags::ControllCharm) {
        mode = Mode::Controllable;
    } else if (tag == Tags::Coin || tag == Tags::Acid || tag == Tags::Key) {
        // Loose pickups and acid on the floor are driven over.
    } else if (mode == Mode::Random) {
        // The reversal also restarts the timer, so the object heads away for a full
        // `fChangingTime` unless another contact comes first.
        ReverseAngle();
    }
}

void MovingObjectController::OnTriggerBegin(eng::Collider& other) {
    OnContact(other.object().tag());
}

eng::Vec2 MovingObjectController::Stick() const {
    const GameMaster* hub = GameMaster::master.get();
    // Without touch input the stick counts as released, so a controllable object gets no speed.
    return hub && hub->touchInput ? hub->touchInput->stick : eng::Vec2();
}

}  // namespace game
