/*
 * Compares the timer's value with that of the previous unpaused frame to find out what happened: a
 * rise within the same room is added time, a drop past a whole second may be a tick. UpdateReadout
 * then sets the bar and moves the popup. last_, full_ and room_ carry the state between frames and
 * stay as they are during a pause.
 */
#include "game/ui/CountdownReadout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {

float CountdownReadout::Share(float t, float full) {
    if (full <= 0.0f) return 0.0f;
    return std::clamp(t / full, 0.0f, 1.0f);
}

void CountdownReadout::UpdateReadout() {
    const GameMaster* hub = GameMaster::master.get();
    if (!hub || !hub->timer || hub->gamePaused) return;
    const float t = hub->timer->GetTimer();
    const LevelScript* room = hub->levels ? hub->levels->CurrentRoom() : nullptr;
    // The first pass records the popup's height before anything here moves it; later rises start
    // from that height.
    if (!started_) {
        started_ = true;
        last_ = t;
        if (popup) {
            popupY_ = popup->object().GetComponent<eng::RectWidget>()
                          ? popup->object().GetComponent<eng::RectWidget>()->anchoredPosition().y
                          : 0.0f;
            popup->object().SetActive(false);
        }
    }
    const bool sameRoom = room == room_;
    if (!sameRoom) {
        // A new room: the full bar is its time.
        room_ = room;
        full_ = std::max(room ? room->fTime : t, t);
    } else {
        // With 28 s left of 30, an hourglass of 5 s gives 33, which becomes the new full bar.
        full_ = std::max(full_, t);
        SoundManager* sound = hub->sound;
        if (t > last_ + 0.01f) {
            // Time added in the room (an hourglass): a chime and the amount floating up from the badge.
            if (sound) sound->PlaySound(SoundManager::TimeAdded);
            if (popup) {
                // Rounding hides the frame's own countdown: 5 s added shows as about 4.98 here and
                // reads +5.
                const int added = static_cast<int>(std::lround(t - last_));
                popup->SetText("+" + std::to_string(added) + " s");
                popup->object().SetActive(true);
                popupLeft_ = fPopupTime;
            }
        } else if (!hub->bTutorial && t > 0.0f && t <= hub->timer->GetThreshold() + 1.0f &&
                   std::floor(t) < std::floor(last_)) {
            // Each new second in the red.
            if (sound) sound->PlaySound(SoundManager::Tick);
        }
    }
    // The next tick test needs this value: going from 4.02 to 3.98 crosses a whole second, 3.98 to
    // 3.96 does not.
    last_ = t;

    if (eng::UiImage* image = fill.get()) {
        image->object().SetLocalScale({Share(t, full_), 1.0f, 1.0f});
        const UIManager* ui = hub->ui;
        if (ui && ui->countdown) image->SetColor(ui->countdown->color());
    }
    if (popup && popupLeft_ > 0.0f) {
        popupLeft_ -= world().DeltaTime();
        const float k = std::clamp(1.0f - popupLeft_ / std::max(fPopupTime, 1e-3f), 0.0f, 1.0f);
        if (auto* rect = popup->object().GetComponent<eng::RectWidget>()) {
            const eng::Vec2 p = rect->anchoredPosition();
            rect->SetAnchoredPosition({p.x, popupY_ + fPopupRise * k});
        }
        eng::Color c = popup->color();
        // Opaque for the first 70 percent, then fading: k = 0.85 gives 0.5.
        c.a = k < 0.7f ? 1.0f : (1.0f - k) / 0.3f;
        popup->SetColor(c);
        if (popupLeft_ <= 0.0f) popup->object().SetActive(false);
    }
}

}  // namespace game
