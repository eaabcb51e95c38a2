#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "game/Game.h"

// A world with every game component registered, reading the real assets.
class HubFixture : public ::testing::Test {
protected:
    HubFixture() {
        game::RegisterAll(world.registry());
        world.SetAssetRoot(RUNEDASH_ASSET_DIR);
        world.UseVirtualClock(true);
    }
    void Load(const char* json, const std::string& name = "Test") {
        world.LoadSceneFromJson(nlohmann::json::parse(json), name + ".json", name);
    }
    // Runs frames of 1/50 s for `seconds` of game time.
    void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) world.RunFrame(0.02f);
    }
    eng::World world;
};
