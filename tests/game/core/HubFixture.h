#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Host.h"
#include "engine/core/World.h"
#include "engine/storage/Storage.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

// A world with every engine and game component registered, reading the real assets and templates, with an
// empty persistent data folder of its own.
class HubFixture : public ::testing::Test {
  protected:
    // Loads the scene `name` made of `objects`: JSON text of its objects without the surrounding brackets.
    void Load(const std::string& objects, const std::string& name = "Test") {
        world.LoadSceneFromJson(eng::test::Parse("{\"objects\": [" + objects + "]}"), name + ".json", name);
    }
    // Runs frames of 1/50 s for `seconds` of game time.
    void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i)
            world.RunFrame(0.02f);
    }
    // The persistent manager's object with its two advert components.
    static constexpr const char* kPersistent =
        R"({"name": "GameManager", "components": [{"type": "GameManager"}, {"type": "AdManager"}, {"type": "Referee"}]})";

    static eng::HostConfig Config(const std::string& saveFolder) {
        eng::HostConfig config = RealGameConfig();
        config.saveFolder = saveFolder;
        return config;
    }

    TempFolder folder;
    eng::Host host{Config(folder.path())};
    eng::Storage& storage = *host.storage();
    eng::World& world = host.world();
};
