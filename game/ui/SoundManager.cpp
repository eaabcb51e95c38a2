#include "game/ui/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/ui/UIManager.h"

namespace game {

void SoundManager::Init() {
    SetSound(!(GameManager::gm && GameManager::gm->mute));
}

void SoundManager::SetSound(bool input) {
    if (bg) bg->SetEnabled(input);
}

void SoundManager::SoundButton() {
    if (!GameManager::gm) return;
    GameManager::gm->mute = !GameManager::gm->mute;
    SetSound(!GameManager::gm->mute);
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->ui) hub->ui->UpdateMuteButton();
}

}  // namespace game
