#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

// A game hub whose pools are filled from small stand-in templates, so that spawners, trails and the
// companion are seen through what they take from the pools: "Stand-in" (a bare object) fills the pools that
// `assets` names, e.g. R"("dummyTemplate": "Stand-in")". Every pool has the default five copies.
class PooledScene : public GameTestWorld {
  protected:
    void LoadPooled(const std::string& assets, const std::string& objects = "") {
        world.templates().Add("Stand-in", eng::test::Parse(R"({"name": "Stand-in"})"));
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", )" + assets, objects);
    }
    // How many copies of the pool are in play.
    int Active(game::Pool* pool) const {
        int n = 0;
        for (int i = 0; pool && i < pool->size(); ++i)
            n += pool->copy(i)->activeSelf() ? 1 : 0;
        return n;
    }
    int Active(game::AssetManager::MonsterIDs id) const { return Active(pools().PoolOf(id)); }
    int Active(game::AssetManager::EffectIDs id) const { return Active(pools().PoolOf(id)); }
    game::PoolManager& pools() const { return *game::GameMaster::master->pools; }
};
