#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "game/core/Manager.h"
#include "game/items/AssetManager.h"

namespace eng {
class SceneObject;
}

namespace game {

class Pool;

// The object pools of the game scene: one Pool per kind of pooled monster, item and effect, all filled once
// by Init, and the translation of the catalogue's identifiers into pools. Everything that shows up during
// play comes from here; objects leave play by being deactivated. Identifiers that select no pool (Spear,
// Sleeper, BombS, BombU, Brick, values outside their enumeration) and pools whose template is absent do
// nothing. All calls on the game thread; activation handlers of the copies run inside them.
//
// Settings (default in ItemComponents.cpp): "iStdPoolSize" (copies in every pool).
class PoolManager : public Manager {
  public:
    using EffectIDs = AssetManager::EffectIDs;
    using MonsterIDs = AssetManager::MonsterIDs;
    using ItemIDs = AssetManager::ItemIDs;

    // The pools, in the order Init makes them and DeactivateAll visits them.
    enum class PoolIDs : int {
        dummyPool,
        fireDummyPool,
        waterDummyPool,
        lifeDummyPool,
        energyDummyPool,
        psyDummyPool,
        candlePool,
        bomberPool,
        patreonPool,
        invisiblePool,
        instantFirePool,
        eggPool,
        hourglassPool,
        bombPool,
        hourglassSuperPool,
        hourglassUltraPool,
        keyPool,
        fireCrossBowPool,
        waterCrossBowPool,
        lifeCrossBowPool,
        energyCrossBowPool,
        psyCrossBowPool,
        fireRunePool,
        waterRunePool,
        lifeRunePool,
        energyRunePool,
        psyRunePool,
        diamondPool,
        fireBallPool,
        fireBall2Pool,
        explosionPool,
        fireCrackerPool,
        dustLargePool,
        dustMediumPool,
        dustSmallPool,
        bricksPool,
        baitPool,
        timeEffectPool,
        bombEffectPool,
        lightBallPool,
        unlockEffectPool,
        acidEffectPool,
        fireWavePool,
        waterWavePool,
        lifeWavePool,
        energyWavePool,
        psyWavePool,
        fireCrossbowEffectPool,
        waterCrossbowEffectPool,
        energyCrossbowEffectPool,
        lifeCrossbowEffectPool,
        psyCrossbowEffectPool,
        fireArrowEffectPool,
        waterArrowEffectPool,
        lifeArrowEffectPool,
        energyArrowEffectPool,
        psyArrowEffectPool,
        lockPlayerPool,
        damageAlarmPool,
        nPools
    };
    static constexpr int kPoolCount = static_cast<int>(PoolIDs::nPools);

    // Called by the hub after the catalogue, the rooms and the HUD are set up: adds one Pool per kind to the
    // hub's object and fills it with iStdPoolSize copies of the catalogue's template, in PoolIDs order.
    // Afterwards every copy is inactive under the pool parent. A second call keeps the pools it made.
    void Init() override;

    // An effect at `position` flying along `forward`. The five crossbow turrets (FireCrossBow to
    // PsyCrossBow) ignore both: they ride on the player, at its origin.
    void ActivateEffect(EffectIDs id, eng::Vec3 position, eng::Vec3 forward);
    void ActivateNPC(MonsterIDs id, eng::Vec3 position, eng::Vec3 forward);
    // ActivateNPC with a draw in [0, 12): the two kinds without a pool make nothing.
    void ActivateRandomNPC(eng::Vec3 position, eng::Vec3 forward);
    void ActivateItem(ItemIDs id, eng::Vec3 position, eng::Vec3 forward);
    // ActivateItem with a draw in [0, 21): the three kinds without a pool make nothing.
    void ActivateRandomItem(eng::Vec3 position, eng::Vec3 forward);
    // A rune of an element drawn in [0, 5), in element order.
    void ActivateRandomRune(eng::Vec3 position, eng::Vec3 forward);
    // Puts away every copy in play, index by index (copy 0 of every pool, then copy 1, ...), except those of
    // fireBall2Pool, lockPlayerPool and damageAlarmPool, which stay active where they are. No ring moves.
    void DeactivateAll();
    // The copy the next activation of effect FireBall to Bricks would hand out; nullptr for every other id
    // and for a pool without copies.
    [[nodiscard]] eng::SceneObject* GetTransformFromPool(EffectIDs id) const;

    // The pool of a kind (nullptr before Init or outside the table), and the pool an identifier selects.
    [[nodiscard]] Pool* GetPool(PoolIDs id) const;
    [[nodiscard]] Pool* PoolOf(EffectIDs id) const;
    [[nodiscard]] Pool* PoolOf(MonsterIDs id) const;
    [[nodiscard]] Pool* PoolOf(ItemIDs id) const;
    [[nodiscard]] int stdPoolSize() const { return iStdPoolSize; }
    // Checks that the pools hold together: every copy is alive and sits in exactly one ring slot (none is
    // handed out twice), is either in play (active in the scene) or put away (inactive, below the pool
    // parent), and no active copy is lost below an inactive parent; every ring position is a slot. Returns an
    // empty string when all holds, else what is wrong ("fireWavePool copy 3 ..."). Soaks call it every frame.
    [[nodiscard]] std::string CheckInvariants() const;
    // The pools of the live hub; nullptr while no game or tutorial scene is loaded.
    [[nodiscard]] static PoolManager* Current();
    // Whether a template field of the catalogue fills one of the pools.
    [[nodiscard]] static bool FillsPool(eng::TemplateRef AssetManager::*field);

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    int iStdPoolSize{};
    std::array<Pool*, kPoolCount> pools_{};
};

}  // namespace game
