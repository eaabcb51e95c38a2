#pragma once

#include "engine/core/Handle.h"
#include "game/core/Manager.h"

namespace eng {
class AudioSource;
template <class E>
struct EnumNames;
}  // namespace eng

namespace game {

// The scene's sound: the background music plays unless the persistent mute setting is on, the HUD's sound
// button flips that setting, and the game's events play short sound effects. Mute silences the effects as
// well as the music.
//
// Settings: "bg" (path of the scene's music AudioSource; may be left out), and one AudioSource path per
// sound effect: "hitSound", "pickupSound", "doorSound", "useSound", "gameOverSound", "monsterDeathSound",
// "explosionSound", "tickSound" (a countdown second in the red), "timeSound" (time added) (each may be left
// out; the sources should not loop or play on awake).
class SoundManager : public Manager {
  public:
    // The sound effects, in the order of their settings.
    enum SoundIDs { Hit, Pickup, Door, Use, GameOver, MonsterDeath, Explosion, Tick, TimeAdded, nIDs };

    eng::Ref<eng::AudioSource> bg;
    eng::Ref<eng::AudioSource> hitSound;
    eng::Ref<eng::AudioSource> pickupSound;
    eng::Ref<eng::AudioSource> doorSound;
    eng::Ref<eng::AudioSource> useSound;
    eng::Ref<eng::AudioSource> gameOverSound;
    eng::Ref<eng::AudioSource> monsterDeathSound;
    eng::Ref<eng::AudioSource> explosionSound;
    eng::Ref<eng::AudioSource> tickSound;
    eng::Ref<eng::AudioSource> timeSound;

    // Applies the persistent mute setting. Runs last in the hub's initialisation.
    void Init() override;
    // Enables (true) or disables the music source and the sound effects' sources; a disabled source is
    // silent, and an effect that is playing stops.
    void SetSound(bool input);
    // The HUD's sound toggle: flips the persistent mute setting, applies it and relabels the button. The
    // setting is saved with the rest of the persistent state.
    void SoundButton();
    // Plays a sound effect from its start (again from the start when it is still playing). Nothing while
    // muted or for a sound without a source.
    void PlaySound(SoundIDs id);

  private:
    [[nodiscard]] eng::AudioSource* Effect(SoundIDs id) const;
};

}  // namespace game

// The sound effects by the names data files use for them.
template <>
struct eng::EnumNames<game::SoundManager::SoundIDs> {
    static constexpr const char* names[] = {"Hit",          "Pickup",    "Door", "Use",      "GameOver",
                                            "MonsterDeath", "Explosion", "Tick", "TimeAdded"};
};
