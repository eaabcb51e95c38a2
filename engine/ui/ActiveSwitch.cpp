/*
 * Sets the target object active, inactive or the opposite of its activeSelf state, doing nothing
 * without a target.
 */
#include "engine/ui/ActiveSwitch.h"

#include "engine/core/SceneObject.h"

namespace eng {

void ActiveSwitch::Show() {
    if (SceneObject* t = target_.get()) t->SetActive(true);
}

void ActiveSwitch::Hide() {
    if (SceneObject* t = target_.get()) t->SetActive(false);
}

void ActiveSwitch::Toggle() {
    if (SceneObject* t = target_.get()) t->SetActive(!t->activeSelf());
}

}  // namespace eng
