#pragma once

#include "game/core/Manager.h"

namespace game {

// The countdown of the current room. Entering a room sets it to the room's time, hourglasses add to it, and
// it runs down by the frame time in every frame that is neither paused nor in the tutorial (there it shows
// each room's time and never runs). The first counted frame that finds it at or below zero ends the run — one
// frame after the decrement that crossed zero — and counts a death by time; then it stops for the rest of the
// scene.
//
// It also keeps the time-added highlight (`gotTime`, the HUD's green countdown): raised whenever time is set
// or added, dropped by the first countdown step that starts at or below fHighlightTime seconds after the last
// raise.
//
// Settings (defaults and units in the settings table, DungeonComponents.cpp): "fAddedTime" (added by
// AddTime() and set by ResetManager), "fCriticalThreshold" (the HUD turns the countdown red at this + 1 or
// less), "fHighlightTime" (the countdown the highlight lasts).
class TimerManager : public Manager {
  public:
    float fAddedTime{};
    float fCriticalThreshold{};
    float fHighlightTime{};
    bool gotTime = false;

    // Starts the countdown without the highlight. Runs after the room sequence has set the first room's time.
    void Init() override;
    // One countdown step of this frame's duration (see the class comment).
    void UpdateTimer();
    // One countdown step of `frameSeconds`.
    void UpdateTimer(float frameSeconds);
    // A room's time, with the highlight.
    void SetTime(float t);
    // Time added (an hourglass), with the highlight.
    void AddTime(float t);
    void AddTime() { AddTime(fAddedTime); }
    [[nodiscard]] float GetTimer() const { return fTimer; }
    [[nodiscard]] float GetThreshold() const { return fCriticalThreshold; }
    // Whether the countdown still runs (false once it has run out).
    [[nodiscard]] bool running() const { return timerActive; }
    // Starts the countdown again at fAddedTime seconds; the highlight is left as it is.
    void ResetManager();

  protected:
    // Each frame outside the tutorial and unless paused: UpdateTimer.
    void OnFrame() override;

  private:
    bool timerActive = true;
    float highlightMark = 0.0f;  // the countdown value at or below which the highlight goes off
    float fTimer = 0.0f;         // seconds left; may end slightly below zero
};

}  // namespace game
