/*
 * Counts the room's seconds down from OnFrame and, on running out, calls GameOver and then records
 * the death with the referee. SetTime and AddTime change the value but not timerActive, so a
 * countdown that has run out needs Init or ResetManager to start again.
 */
#include "game/dungeon/TimerManager.h"

#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/score/Referee.h"

namespace game {

void TimerManager::Init() {
    timerActive = true;
    gotTime = false;
}

void TimerManager::OnFrame() {
    const GameMaster* hub = GameMaster::master.get();
    if (!hub || hub->bTutorial || hub->gamePaused) return;
    UpdateTimer();
}

void TimerManager::UpdateTimer() {
    UpdateTimer(world().DeltaTime());
}

void TimerManager::UpdateTimer(float frameSeconds) {
    if (!timerActive) return;
    // The highlight is tested on the value before this frame's decrement.
    if (gotTime && fTimer <= highlightMark) gotTime = false;
    // With 0.01 left and a frame of 0.02 the value becomes -0.01 and the step returns; the next
    // step ends the run.
    if (fTimer > 0.0f) {
        fTimer -= frameSeconds;
        return;
    }
    if (GameMaster* hub = GameMaster::master.get()) hub->GameOver();
    if (Referee* referee = GameManager::gm ? GameManager::gm->reff.get() : nullptr) {
        referee->AddDeath();
        referee->CheckForCount();
    }
    timerActive = false;
}

void TimerManager::SetTime(float t) {
    gotTime = true;
    highlightMark = t - fHighlightTime;
    fTimer = t;
}

void TimerManager::AddTime(float t) {
    gotTime = true;
    fTimer += t;
    highlightMark = fTimer - fHighlightTime;
}

void TimerManager::ResetManager() {
    timerActive = true;
    fTimer = fAddedTime;
}

}  // namespace game
