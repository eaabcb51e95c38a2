#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectWidget.h"
#include "game/actors/MonsterSpawn.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

// A run as a player starts it: the app's host drawing headless into a canvas of the given size, a save with
// the tutorial done in a fresh folder, the home screen, and the taps a finger makes on its widgets, at 60
// frames a second.
class HomeRun {
  public:
    explicit HomeRun(int width = 540, int height = 960) : host_(Config(folder_.path(), width, height)) {}

    // The home screen from a save with the tutorial done.
    void OpenHome() {
        game::SaveData saved(13);
        saved.tutorial = true;
        ASSERT_TRUE(game::SaveManager::SaveData(*host_.storage(), saved));
        world().LoadSceneNow("Homescreen");
        StepFor(0.2);
    }
    // Play on the home screen, then the frames until the game scene has loaded; its monster spawners are
    // switched off, so that what a test places is all there is to fight.
    void PlayFromHome() {
        Tap("Canvas/Play");
        const int loads = world().scenesLoaded();
        for (int i = 0; i < 300 && world().scenesLoaded() == loads; ++i)
            StepFor(1.0 / 60.0);
        ASSERT_EQ(world().sceneName(), "GameScene");
        std::vector<game::MonsterSpawn*> spawners;
        world().FindAll(spawners, true);
        for (game::MonsterSpawn* spawner : spawners)
            spawner->SetEnabled(false);
    }
    void StepFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            world().RunFrame(1.0f / 60.0f);
    }
    // A 0.1 s tap at the centre of the widget at `path`.
    void Tap(const std::string& path) {
        const eng::SceneObject* o = world().Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
        const eng::Vec2 at = o->GetComponent<eng::RectWidget>()->screenRect().center();
        world().input().FingerDown(3, at);
        StepFor(0.1);
        world().input().FingerUp(3, at);
        StepFor(0.1);
    }

    eng::Host& host() { return host_; }
    eng::World& world() { return host_.world(); }
    game::GameMaster& hub() { return *game::GameMaster::master; }

  private:
    static eng::HostConfig Config(const std::string& saveFolder, int width, int height) {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;
        config.platform->width = width;
        config.platform->height = height;
        config.saveFolder = saveFolder;
        return config;
    }

    TempFolder folder_;
    eng::Host host_;
};
