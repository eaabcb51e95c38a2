#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/Game.h"
#include "game/actors/MonsterSpawn.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "tests/support/GameHostConfig.h"
#include "tests/support/JsonText.h"

// A world with every engine and game component, the real templates and real physics, for game components
// tested in small scenes and for flows through the real scene files. LoadHub builds a scene with the game hub
// (its eleven components), a main camera at the origin looking at a 10-unit-high view (96 pixels per unit on
// the default 540x960 screen), a canvas, and whatever objects are given.
class GameTestWorld : public ::testing::Test {
  protected:
    // `assets` and `ui` are extra AssetManager and UIManager settings, `objects` extra root objects after the
    // hub and `before` root objects ahead of it (a tutorial manager), all as JSON text without the surrounding
    // braces or brackets.
    void LoadHub(const std::string& assets = "", const std::string& objects = "", const std::string& ui = "",
                 const std::string& before = "") {
        const std::string scene = R"({"objects": [)" + (before.empty() ? "" : before + ", ") + R"(
            {"name": "GameMaster", "components": [
                {"type": "GameMaster"}, {"type": "LevelManager"}, {"type": "UIManager")" +
                                  (ui.empty() ? "" : ", " + ui) + R"(}, {"type": "TimerManager"},
                {"type": "AssetManager", "joystickTemplate": "Joystick")" +
                                  (assets.empty() ? "" : ", " + assets) + R"(},
                {"type": "TouchManager"}, {"type": "MonsterTargetManager"}, {"type": "StatsManager"},
                {"type": "PoolManager"}, {"type": "InventoryManager"}, {"type": "SoundManager"}]},
            {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}]})" +
                                  (objects.empty() ? "" : ", " + objects) + "]}";
        world.LoadSceneFromJson(eng::test::Parse(scene), "Test.json", "Test");
        // Without rooms nothing sets the countdown: give such a run time enough that it never ends by itself.
        game::TimerManager* timer = game::GameMaster::master ? game::GameMaster::master->timer : nullptr;
        if (timer && timer->GetTimer() == 0.0f) timer->SetTime(kRunTime);
    }

    // The real game scene with every room's monster spawners switched off, so that what moves in it is what
    // the test puts there.
    void LoadGameSceneWithoutSpawners() {
        world.LoadSceneNow("GameScene");
        std::vector<game::MonsterSpawn*> spawners;
        world.FindAll(spawners, true);
        for (game::MonsterSpawn* spawner : spawners)
            spawner->SetEnabled(false);
    }

    game::GameMaster& hub() { return *game::GameMaster::master; }
    void Frame() { world.RunFrame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames of kFrame for `seconds` of game time.
    void RunFor(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    // The screen pixel of a world point seen by the test camera.
    static eng::Vec2 ScreenOf(float x, float y) { return {270.0f + 96.0f * x, 480.0f + 96.0f * y}; }

    static constexpr float kFrame = 0.02f;
    static constexpr float kRunTime = 3600.0f;
    eng::Host host{RealGameConfig()};
    eng::Physics& physics = host.physics();
    eng::World& world = host.world();
};
