/*
 * Routes the mute setting and sound requests to the scene's audio sources. Effect maps an id to
 * its source, and both SetSound and PlaySound go through it, so a missing source is simply
 * skipped.
 */
#include "game/ui/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/ui/UIManager.h"

namespace game {

void SoundManager::Init() {
    // Without a persistent manager there is no mute setting to read, and sound is on.
    SetSound(!(GameManager::gm && GameManager::gm->mute));
}

eng::AudioSource* SoundManager::Effect(SoundIDs id) const {
    switch (id) {
        case Hit:
            return hitSound.get();
        case Pickup:
            return pickupSound.get();
        case Door:
            return doorSound.get();
        case Use:
            return useSound.get();
        case GameOver:
            return gameOverSound.get();
        case MonsterDeath:
            return monsterDeathSound.get();
        case Explosion:
            return explosionSound.get();
        case Tick:
            return tickSound.get();
        case TimeAdded:
            return timeSound.get();
        // nIDs is the count of effects, not a sound, so it falls through to null.
        case nIDs:
            break;
    }
    return nullptr;
}

void SoundManager::SetSound(bool input) {
    if (bg) bg->SetEnabled(input);
    // Walks the ids from 0 up to nIDs; a new effect must come before nIDs in the enum and have a
    // case in Effect to be muted here.
    for (int i = 0; i < nIDs; ++i) {
        if (eng::AudioSource* effect = Effect(static_cast<SoundIDs>(i))) effect->SetEnabled(input);
    }
}

void SoundManager::SoundButton() {
    if (!GameManager::gm) return;
    GameManager::gm->mute = !GameManager::gm->mute;
    SetSound(!GameManager::gm->mute);
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->ui) hub->ui->UpdateMuteButton();
}

void SoundManager::PlaySound(SoundIDs id) {
    // A disabled source does not start, so a muted scene stays silent even before its first SetSound.
    if (GameManager::gm && GameManager::gm->mute) return;
    if (eng::AudioSource* effect = Effect(id)) effect->Play();
}

}  // namespace game
