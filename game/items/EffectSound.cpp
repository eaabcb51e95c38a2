/*
 * Plays the configured sound at set-up and on each later activation, and does nothing while no
 * sound manager exists.
 */
#include "game/items/EffectSound.h"

#include "game/core/GameMaster.h"

namespace game {

void EffectSound::OnActivate() {
    if (setUp_) Play();
}

void EffectSound::OnSetUp() {
    setUp_ = true;
    Play();
}

void EffectSound::Play() const {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->sound) hub->sound->PlaySound(sound);
}

}  // namespace game
