#pragma once

#include "engine/core/Handle.h"
#include "game/core/Manager.h"

namespace eng {
class AudioSource;
}

namespace game {

// The background music switch: the scene's music plays unless the persistent mute setting is on, and the
// HUD's sound button flips that setting.
//
// Settings: "bg" (path of the scene's music AudioSource; may be left out).
class SoundManager : public Manager {
  public:
    eng::Ref<eng::AudioSource> bg;

    // Applies the persistent mute setting. Runs last in the hub's initialisation.
    void Init() override;
    // Enables (true) or disables the music source; a disabled source is silent.
    void SetSound(bool input);
    // The HUD's sound toggle: flips the persistent mute setting, applies it and relabels the button. The
    // setting is saved with the rest of the persistent state.
    void SoundButton();
};

}  // namespace game
