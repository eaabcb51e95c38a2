#include "game/dungeon/TwinPortalScript.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/actors/CharacterMotor.h"
#include "game/items/EffectScript.h"

namespace game {

void TwinScript::OnTriggerBegin(eng::Collider& other) {
    OpenWormhole(other.object());
}

void TwinScript::OpenWormhole(eng::SceneObject& obj) {
    const TwinScript* other = sibling.get();
    if (!other) return;
    const eng::Vec3 exit = other->object().position();
    if (const CharacterMotor* motor = obj.GetComponent<CharacterMotor>()) {
        obj.Teleport(exit + motor->GetForward() * 0.5f);
    } else if (const EffectScript* effect = obj.GetComponent<EffectScript>();
               effect && effect->bTeleportable) {
        obj.Teleport(exit + eng::Vec3(0.0f, 1.0f, 0.0f));
    }
}

void TwinPortalScript::OnSetUp() {
    TwinScript* a = A.get();
    TwinScript* b = B.get();
    if (a) a->sibling = b;
    if (b) b->sibling = a;
}

}  // namespace game
