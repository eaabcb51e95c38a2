#pragma once

#include "engine/core/Component.h"

namespace game {

// The difficulty after one more point: `difficulty` + 1 once `score` (already counting the point) reaches
// (threshold + difficulty) * (difficulty + 1) - 1, capped at nDifficulties - 1. With threshold 3 and five
// difficulties the rises come at the scores 2, 7, 14 and 23. At most one rise per point, so a difficulty that
// was lowered (an empty room bucket) climbs back one step per point.
[[nodiscard]] int DifficultyAfterPoint(int score, int difficulty, int threshold, int nDifficulties);

// The numbers of one run: score (rooms finished), hearts, coins picked up, the run's difficulty (which room
// buckets may be drawn) and the kills in the current room. A run starts from the settings' values because
// each run loads its scene afresh; there is no Init.
//
// Settings (defaults and units in the settings table, ScoreComponents.cpp): "DifficultyThreshold" (points),
// "nDifficulties" (difficulties and room buckets), "iHealth" (hearts at the start of a run).
class StatsManager : public eng::Component {
  public:
    int DifficultyThreshold{};
    int nDifficulties{};
    int Coins = 0;  // this run's coins, not the saved total
    int iScore = 0;
    int iHealth{};
    int iDifficulty = 0;  // 0 to nDifficulties - 1
    int iKillCount = 0;   // monsters killed since the current room was entered

    // One room finished: a point, and the difficulty may rise by one (DifficultyAfterPoint). Called by the
    // room sequence before it draws the next room.
    void Score();
    // Adds coins to the run's count and refreshes the HUD's coin count.
    void CollectCoin(int i);
    // A hit: one heart less, the damage alarm at the player, the hearts redrawn; at zero or fewer hearts a
    // death by damage, counted, which asks for a revival. Hearts may go below zero: each further hit counts
    // another death.
    void GetDamaged();
    // Three hearts again, whatever the run started with, and the hearts redrawn.
    void GetRevived();
    // Hands the run over to the persistent values: the run's coins are added to the saved total and the high
    // score is raised to the run's score if that is higher. Callers save. Only the first call of a run does
    // this (game over and the way home may both ask), so a run is never credited twice.
    void GameOver();
    [[nodiscard]] bool Healthy() const { return iHealth > 0; }
    void AddKill(int i) { iKillCount += i; }
    void ResetKills() { iKillCount = 0; }
    // The values of a new run: no kills, coins or points, three hearts, difficulty 0; the new run has not
    // been handed over yet.
    void ResetStats();
    // Whether GameOver has credited this run.
    [[nodiscard]] bool handedOver() const { return handedOver_; }

  private:
    bool handedOver_ = false;
};

}  // namespace game
