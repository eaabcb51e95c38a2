/*
 * Keeps the numbers of one run and passes their changes on to the HUD, the effects and the
 * referee. Points raise the difficulty, hits lower the hearts until the referee is told of a
 * death, and GameOver moves coins and score into the persistent manager. The scene's objects are
 * looked up on each call, and a missing one only drops its own part of the work.
 */
#include "game/score/StatsManager.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/PoolManager.h"
#include "game/score/Referee.h"
#include "game/ui/HealthbarScript.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

HealthbarScript* Hearts() {
    const GameMaster* hub = GameMaster::master.get();
    return hub && hub->assets ? hub->assets->health.get() : nullptr;
}

}  // namespace

int DifficultyAfterPoint(int score, int difficulty, int threshold, int nDifficulties) {
    // A lowered difficulty of 1 at score 20 becomes 2, because 20 >= (3 + 1) * 2 - 1 = 7; the next
    // point makes it 3.
    if (score >= (threshold + difficulty) * (difficulty + 1) - 1) ++difficulty;
    // With threshold 3 and five difficulties, score 34 lifts 4 to 5, which is cut back to 4.
    if (difficulty >= nDifficulties) difficulty = nDifficulties - 1;
    return difficulty;
}

void StatsManager::Score() {
    ++iScore;
    iDifficulty = DifficultyAfterPoint(iScore, iDifficulty, DifficultyThreshold, nDifficulties);
}

void StatsManager::CollectCoin(int i) {
    Coins += i;
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->ui) hub->ui->UpdateCoinBlance();
}

void StatsManager::GetDamaged() {
    --iHealth;
    GameMaster* hub = GameMaster::master.get();
    const eng::SceneObject* player = hub && hub->assets ? hub->assets->player.get() : nullptr;
    // A non-null player implies a non-null hub, so only the pools still need a check.
    if (player && hub->pools) {
        hub->pools->ActivateEffect(AssetManager::EffectIDs::damageAlarm, player->position(),
                                   eng::Vec3(0.0f, 1.0f, 0.0f));
    }
    if (HealthbarScript* hearts = Hearts()) hearts->UpdateHearts(iHealth);
    if (iHealth > 0) return;
    Referee* referee = GameManager::gm ? GameManager::gm->reff.get() : nullptr;
    if (referee) referee->DeathThroughDamage();
}

void StatsManager::GetRevived() {
    iHealth = 3;
    if (HealthbarScript* hearts = Hearts()) hearts->UpdateHearts(3);
}

void StatsManager::GameOver() {
    // Without the persistent manager the flag stays unset, so a later call can still credit the
    // run.
    if (handedOver_ || !GameManager::gm) return;
    handedOver_ = true;
    GameManager::gm->AddCoins(Coins);
    GameManager::gm->RegisterScore(iScore);
}

void StatsManager::ResetStats() {
    iKillCount = 0;
    Coins = 0;
    iScore = 0;
    iHealth = 3;
    iDifficulty = 0;
    handedOver_ = false;
}

}  // namespace game
