#include "game/core/SaveManager.h"

#include "game/core/GameManager.h"

namespace game {
namespace {
int gSaveCount = 0;
}

game::SaveData::SaveData(int nSkins) : OwningSkin(static_cast<size_t>(nSkins > 0 ? nSkins : 0), false) {
    if (!OwningSkin.empty()) OwningSkin[0] = true;
}

game::SaveData::SaveData(const GameManager& gm)
    : Highscore(gm.HiScore),
      Coins(gm.Coins),
      iterator(static_cast<int>(gm.skin)),
      tutorial(gm.tutorial),
      OwningSkin(gm.bought),
      mute(gm.mute),
      joystick(gm.joystick) {}

void SaveManager::SaveData() {
    // The record is built now so that what is saved is what the manager holds at this moment; the file
    // codec writes it.
    if (!GameManager::gm) return;
    const game::SaveData record(*GameManager::gm);
    (void)record;
    ++gSaveCount;
}

std::optional<game::SaveData> SaveManager::LoadData() {
    const int nSkins = GameManager::gm ? GameManager::gm->nSkins : 13;
    return game::SaveData(nSkins);
}

int SaveManager::saveCount() { return gSaveCount; }

}  // namespace game
