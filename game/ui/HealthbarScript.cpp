#include "game/ui/HealthbarScript.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"

namespace game {

void Heart::OnActivate() {
    if (lookedUp_) return;
    lookedUp_ = true;
    anim = object().GetComponent<eng::Animator>();
}

void Heart::Activate() {
    lost_ = false;
    if (anim) anim->SetBool("Die", false);
    object().SetActive(true);
}

void Heart::Deactivate() {
    lost_ = true;
    if (anim) anim->SetBool("Die", true);
    ++diesAsked_;
    Invoke("Die", kDieDelay);
}

void Heart::Die() {
    object().SetActive(false);
}

void Heart::DieIfStillLost() {
    // Delayed calls of one delay fire in the order they were asked for; only the latest one may hide the
    // heart, and only if no Activate came after it.
    ++diesFired_;
    if (lost_ && diesFired_ == diesAsked_) Die();
}

void Heart::SetActive(bool input) {
    object().SetActive(input);
}

void HealthbarScript::UpdateHearts(int i) {
    Heart* const hearts[] = {h3.get(), h2.get(), h1.get()};
    const int needed[] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) {
        if (!hearts[k]) continue;
        if (i > needed[k]) {
            hearts[k]->Activate();
        } else {
            hearts[k]->Deactivate();
        }
    }
}

}  // namespace game
