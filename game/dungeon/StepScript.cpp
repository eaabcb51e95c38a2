#include "game/dungeon/StepScript.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/Tags.h"

namespace game {

namespace {

// Where carried objects go when they step off: the parent of every pooled copy, or the scene's root level
// when there is no hub to give one.
eng::SceneObject* PoolParent() {
    const GameMaster* hub = GameMaster::master.get();
    return hub && hub->assets ? hub->assets->pools.get() : nullptr;
}

bool IsCarried(const eng::SceneObject& o) {
    return o.tag() == Tags::Player || o.tag() == Tags::Weight;
}

}  // namespace

void StepScript::OnActivate() {
    nSteps = 0;
    activity = false;
}

void StepScript::OnSetUp() {
    weights.reserve(2);
    if (eng::SceneObject* pressed = activeState.get()) pressed->SetActive(false);
    nSteps = 0;
    activity = false;
}

void StepScript::OnDeactivate() {
    // Copied first: re-parenting edits the list of children.
    std::vector<eng::SceneObject*> riders;
    for (eng::SceneObject* child : object().children()) {
        if (child->IsAlive() && child->tag() == Tags::Player) riders.push_back(child);
    }
    for (eng::SceneObject* rider : riders)
        rider->SetParent(PoolParent());
    for (const eng::Ref<WeightScript>& weight : weights) {
        if (weight) weight->Home();
    }
    if (activity) Switch();
}

void StepScript::Switch() {
    activity = !activity;
    if (eng::SceneObject* linked = SwitchObject.get()) linked->SetActive(!linked->activeSelf());
    if (eng::SceneObject* pressed = activeState.get()) pressed->SetActive(activity);
    if (eng::SceneObject* released = nonActiveState.get()) released->SetActive(!activity);
}

void StepScript::UpdateSwitchObject() {
    if (eng::SceneObject* linked = SwitchObject.get()) linked->SetActive(activity);
    if (eng::SceneObject* pressed = activeState.get()) pressed->SetActive(activity);
    if (eng::SceneObject* released = nonActiveState.get()) released->SetActive(!activity);
}

void StepScript::Activate() {
    activity = true;
    UpdateSwitchObject();
}

void StepScript::Deactivate() {
    activity = false;
    UpdateSwitchObject();
}

void StepScript::OnTriggerBegin(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (o.tag() == Tags::Enemy) {
        ++nSteps;
    } else if (IsCarried(o)) {
        ++nSteps;
        o.SetParent(&object());
        WeightScript* weight = o.GetComponent<WeightScript>();
        if (weight && std::none_of(weights.begin(), weights.end(),
                                   [weight](const eng::Ref<WeightScript>& w) { return w.get() == weight; })) {
            weights.emplace_back(weight);
        }
    }
    if (nSteps > 0 && !activity) Switch();
}

void StepScript::OnTriggerEnd(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    // A departure of something that never arrived (a step that was put away and back while it stood there)
    // takes nothing away: the count stays at zero, so the next arrival presses the step again.
    if (o.tag() == Tags::Enemy) {
        nSteps = std::max(0, nSteps - 1);
    } else if (IsCarried(o)) {
        nSteps = std::max(0, nSteps - 1);
        o.SetParent(PoolParent());
    }
    if (nSteps <= 0 && activity) Switch();
}

void WeightScript::OnSetUp() {
    home = eng::Ref<eng::SceneObject>(object().parent());
    homePosition = object().localPosition();
    placed = true;
}

void WeightScript::OnActivate() {
    if (placed) Home();
}

void WeightScript::Home() {
    if (!placed) return;
    eng::SceneObject* room = home.get();
    if (room && object().parent() != room) object().SetParent(room);
    object().SetLocalPosition(homePosition);
}

}  // namespace game
