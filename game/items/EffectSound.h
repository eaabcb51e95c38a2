#pragma once

#include "engine/core/Component.h"
#include "game/ui/SoundManager.h"

namespace game {

// Plays a sound effect of the scene's sound manager each time its effect is handed out (the bang of a
// blast). The copies a pool fills and puts away at scene start stay silent: the first sound comes with the
// first handout.
//
// Settings (default in ItemComponents.cpp): "sound" (which sound effect).
class EffectSound : public eng::Component {
  public:
    SoundManager::SoundIDs sound{};

  protected:
    // Every activation after the first set-up: the sound.
    void OnActivate() override;
    // Once, at the first handout (a copy filled into a pool is put away before any set-up point): the sound.
    void OnSetUp() override;

  private:
    void Play() const;
    bool setUp_ = false;
};

}  // namespace game
