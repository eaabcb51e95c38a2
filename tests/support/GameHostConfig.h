#pragma once

#include <cstdint>

#include "engine/Host.h"
#include "engine/core/Random.h"
#include "game/Game.h"

// A host for the game's world as the app builds it: every engine and game component registered, the real
// assets, sprites and templates, and a virtual clock so that tests decide how much time passes. Add a
// platform (headless) to draw, a save folder for storage.
inline eng::HostConfig RealGameConfig() {
    eng::HostConfig config;
    config.assetRoot = RUNEDASH_ASSET_DIR;
    config.registerComponents = game::RegisterAll;
    config.virtualClock = true;
    return config;
}

// The same with a headless platform that draws into its off-screen canvas, as headless screenshots and a
// window without a GPU draw; the random source is seeded with `seed`, so what the frames do repeats.
inline eng::HostConfig DrawingGameConfig(uint32_t seed) {
    eng::HostConfig config = RealGameConfig();
    config.platform.emplace();
    config.platform->headless = true;
    eng::Random::Seed(seed);
    return config;
}
