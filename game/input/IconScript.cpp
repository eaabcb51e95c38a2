/*
 * Turns a press on the icon into using or dropping an inventory item. ButtonDown records the
 * finger and the resting place through Setup, OnFrame times the hold and then moves the icon by
 * the finger's offset, and ButtonReleased chooses by outofDistance. A release and a deactivation
 * while held both end in Reset, which wakes the touch input that Setup put to sleep.
 */
#include "game/input/IconScript.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameMaster.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"

namespace game {

namespace {
void SetTouchSleep(bool sleep) {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->touchInput) hub->touchInput->SetSleep(sleep);
}
}  // namespace

void IconScript::OnCreate() {
    rect_ = object().GetComponent<eng::RectWidget>();
    held = dragging = outofDistance = false;
    timer = 0.0f;
    const eng::Vec2 p = rect_ ? rect_->position() : eng::Vec2();
    root = eng::Vec3(p.x, p.y, 0.0f);
    pivot = direction = {};
}

eng::Vec2 IconScript::FirstTouch() const {
    const eng::Input& input = world().input();
    // During a drag, pivot + direction is the last finger position, so the offset stays unchanged
    // once the touch is gone.
    return input.touchCount() > 0 ? input.GetTouch(0).position : pivot + direction;
}

void IconScript::PlaceAt(eng::Vec3 p) {
    if (rect_) rect_->SetPosition(eng::Vec2(p.x, p.y));
}

void IconScript::ButtonDown() {
    Setup();
}

void IconScript::Setup() {
    // The resting place is read again at each press: the layout follows the screen (a rotated phone, a
    // resized window) while the icon rests.
    if (rect_ && !dragging) {
        const eng::Vec2 p = rect_->position();
        root = eng::Vec3(p.x, p.y, 0.0f);
    }
    pivot = FirstTouch();
    held = true;
    SetTouchSleep(true);
}

void IconScript::OnFrame() {
    if (dragging) {
        direction = FirstTouch() - pivot;
        outofDistance = false;
        PlaceAt(root + eng::Vec3(direction.x, direction.y, 0.0f));
        if (direction.Length() >= dragDistance) outofDistance = true;
    } else {
        if (held) timer += world().DeltaTime();
        // With holdTime 0.5 and frames of 0.25 seconds, the second frame sets dragging and the
        // third is the first to move the icon.
        if (timer >= holdTime) dragging = true;
    }
}

void IconScript::ButtonReleased() {
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    InventoryManager* inventory = hub ? hub->inventory : nullptr;
    if (inventory && assets && assets->player) {
        const eng::Vec3 p = assets->player->position();
        const eng::Vec3 f = assets->PlayerForward();
        if (outofDistance)
            inventory->DropItem(p + f);
        else
            inventory->UseItem(p, f);
    }
    Reset();
}

void IconScript::OnDeactivate() {
    // Without the held test, an icon put away at rest would also wake the touch input and jump to
    // an old root.
    if (held) Reset();
}

void IconScript::Reset() {
    held = dragging = outofDistance = false;
    timer = 0.0f;
    PlaceAt(root);
    pivot = direction = {};
    SetTouchSleep(false);
}

}  // namespace game
