#pragma once

#include "engine/core/Component.h"

namespace game {

// The numbers of one run: score, hearts, coins, difficulty and kills in the current room.
class StatsManager : public eng::Component {
  public:
    int DifficultyThreshold = 3;
    int nDifficulties = 5;
    int Coins = 0;
    int iScore = 0;
    int iHealth = 3;
    int iDifficulty = 0;
    int iKillCount = 0;

    // Hands the run over to the persistent values: the run's coins are added to the saved total and the high
    // score is raised to the run's score if that is higher. Callers save.
    void GameOver();
    // Adds coins to the run's count.
    void CollectCoin(int amount) { Coins += amount; }
};

}  // namespace game
