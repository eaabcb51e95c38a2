/*
 * Turns the first touch, or the direction keys when no finger is down, into the steering vector
 * `stick`, and collects a tapped key. OnFrame runs UpdateInputs, which chooses between joystick
 * and tap by fTimer and calls Tap. The JoystickScript copy made by Init reads `pivot` and `stick`
 * to draw itself. The joystick setting decides whether that copy is brought up; steering works the
 * same either way.
 */
#include "game/input/TouchManager.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/input/JoystickScript.h"
#include "game/items/AssetManager.h"
#include "game/items/Interactable.h"
#include "game/items/InventoryManager.h"
#include "game/items/Tags.h"
#include "game/ui/UIManager.h"

namespace game {

bool TouchManager::JoystickSettingOn() {
    return !GameManager::gm || GameManager::gm->joystick;
}

void TouchManager::Init() {
    stick = {};
    pivot = {};
    bStickActive = false;
    sleep = false;
    fTimer = 0.0f;
    iTouchCount = 0;
    // Cleared first, so a scene without a template or canvas leaves it null and SetJoyStickActive
    // does nothing.
    joystick = nullptr;
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    if (assets && assets->joystickTemplate && assets->canvas) {
        eng::SceneObject& copy = world().Instantiate(*assets->joystickTemplate, &assets->canvas->object());
        joystick = copy.GetComponent<JoystickScript>();
    }
    SetJoyStickActive(false);
}

void TouchManager::OnFrame() {
    if (GameMaster::Paused() || sleep) return;
    UpdateInputs();
    UpdateTimer();
}

void TouchManager::UpdateInputs() {
    const eng::Input& input = world().input();
    iTouchCount = input.touchCount();
    if (iTouchCount == 0) {
        // No finger: a desktop player's arrow keys or WASD steer as a held joystick would, length 1 or 0.
        stick = input.keyDirection();
        // Ends the joystick, so the next finger has to be held for the full time again and gets a
        // new pivot.
        bStickActive = false;
        bTapped = false;
        fTimer = 0.0f;
        if (JoystickSettingOn()) SetJoyStickActive(false);
        return;
    }
    UpdateTimer();
    const eng::Vec2 finger = input.GetTouch(0).position;
    if (bStickActive) {
        // Distance is dropped: offsets of (3, 4) and (30, 40) pixels both give (0.6, 0.8).
        stick = (finger - pivot).Normalized();
    } else {
        stick = {};  // a finger that is no joystick yet does not steer (nor do the keys while it is down)
        // With a threshold of 0.3 and frames of 0.08, the timer reads 0.08, 0.24 and 0.40 here, so
        // the third frame makes the joystick.
        if (fTimer >= fTimeThreshold) {
            bStickActive = true;
            pivot = finger;
            fTimer = 0.0f;
            if (JoystickSettingOn()) SetJoyStickActive(true);
        }
    }
    if (fTimer < fTimeThreshold) Tap();
}

void TouchManager::Tap() {
    bTapped = false;
    const eng::Input& input = world().input();
    if (input.touchCount() == 0) return;
    const eng::Touch& touch = input.GetTouch(0);
    // Acts on the lift alone, which relies on the ended touch still being counted in that frame.
    if (touch.phase != eng::TouchPhase::Ended) return;
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    if (!assets || !assets->mainCam) return;
    const eng::Physics* physics = world().services().physics;
    if (!physics) return;
    const eng::Vec3 point = assets->mainCam->ScreenToWorldPoint(touch.position);
    const eng::Collider* hit = physics->OverlapPoint(point.xy());
    if (!hit || hit->object().tag() != Tags::Key) return;
    // The key leaves the room as a pickup first, then the player holds it.
    if (Interactable* pickup = hit->object().GetComponent<Interactable>()) pickup->Die();
    if (hub->inventory) hub->inventory->GetKey();
}

void TouchManager::SetJoyStickActive(bool input) {
    JoystickScript* shown = joystick.get();
    if (!shown) return;
    // Placed before it is shown, so it does not appear at the previous pivot.
    shown->UpdateStick();
    shown->object().SetActive(input);
}

void TouchManager::UpdateTimer() {
    fTimer += world().DeltaTime();
}

float TouchManager::GetAxis(char axis) const {
    switch (axis) {
        case 'M':
        case 'm':
            return stick.Length();
        case 'X':
        case 'x':
            return stick.x;
        case 'Y':
        case 'y':
            return stick.y;
        default:
            return 0.0f;
    }
}

void TouchManager::JoystickButton() {
    if (!GameManager::gm) return;
    GameManager::gm->joystick = !GameManager::gm->joystick;
    // With the setting off the joystick is never hidden by the input step, so hide it now in case it is up.
    if (!GameManager::gm->joystick) SetJoyStickActive(false);
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->ui) hub->ui->UpdateJoystickButton();
}

}  // namespace game
