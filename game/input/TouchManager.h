#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/core/Manager.h"

namespace game {

class JoystickScript;

// One-finger touch input. A finger held past the hold time becomes a floating joystick: where the hold time
// ran out is the pivot, and from then on `stick` is the unit direction from the pivot to the finger. A finger
// lifted soon enough is a tap; a tap on a key lying anywhere in the room takes it.
//
// The hold timer grows by twice the frame time per frame while a finger is down (the input step and the
// frame step both add it), so a finger becomes a joystick after about half of fTimeThreshold, and a lift
// within about another half still counts as a tap.
//
// Without a finger on the screen the direction keys of a desktop keyboard (arrows, WASD) set `stick` the same
// way, a unit vector or zero; a finger, once down, takes over.
//
// Everything stands still while the game is paused or the input sleeps (an item icon is held): `stick` keeps
// its last value then.
//
// Settings (defaults and units in the settings table, InputComponents.cpp): "fTimeThreshold".
class TouchManager : public Manager {
  public:
    eng::Vec2 stick;  // length 1 while a joystick is held, else (0, 0)
    eng::Vec2 pivot;  // screen pixels where the current finger became a joystick
    float fTimeThreshold{};
    int iTouchCount = 0;
    bool bStickActive = false;
    bool sleep = false;
    float fTimer = 0.0f;
    bool bTapped = false;  // only ever cleared here, so it reads false
    eng::Ref<JoystickScript> joystick;

    // Resets the state and makes the joystick under the canvas, hidden.
    void Init() override;
    void UpdateInputs();
    void Tap();
    // Redraws the joystick, then shows or hides it; nothing without a joystick.
    void SetJoyStickActive(bool input);
    void SetSleep(bool input) { sleep = input; }
    void ResetTap() { bTapped = false; }
    void UpdateTimer();
    void ResetTimer() { fTimer = 0.0f; }
    // 'M'/'m': length of stick; 'X'/'x', 'Y'/'y': its components; anything else 0.
    [[nodiscard]] float GetAxis(char axis) const;
    // The HUD's joystick toggle: flips the persistent joystick setting and relabels the button.
    void JoystickButton();

  protected:
    // Each frame unless paused or asleep: the input step, then the frame time added to the hold timer.
    void OnFrame() override;

  private:
    [[nodiscard]] static bool JoystickSettingOn();
};

}  // namespace game
