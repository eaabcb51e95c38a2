#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Host.h"
#include "engine/ads/TestAdService.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CircleCollider.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/items/AssetManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/HealthbarScript.h"
#include "game/ui/TutManager.h"
#include "game/ui/TutNotes.h"
#include "game/ui/UIManager.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::GameManager;
using game::GameMaster;

// How the player reached the scene: the controls of a scene must work however it was entered, not only in
// the first scene of the process.
enum class Route { FromHome, AfterPlayAgain, AfterReturnHome };

struct Case {
    const char* scene;  // "GameScene" or "Tutorial"
    Route route;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& p) {
    static const char* const routes[] = {"FromHome", "AfterPlayAgain", "AfterReturnHome"};
    return std::string(p.param.scene) + routes[static_cast<int>(p.param.route)];
}

void PrintTo(const Case& c, std::ostream* os) {
    static const char* const routes[] = {"from the home screen", "after Play again", "after a return home"};
    *os << c.scene << " " << routes[static_cast<int>(c.route)];
}

// A whole play session on the real scenes at 60 frames a second, from a save with the tutorial done: the
// home screen, its buttons, a run, the screens and windows of the run, each tapped by a finger through the
// UI as a player taps them.
class SessionControlsTest : public ::testing::TestWithParam<Case> {
  protected:
    static eng::HostConfig Config(const std::string& saveFolder) {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;
        config.saveFolder = saveFolder;
        return config;
    }
    void SetUp() override {
        game::SaveData saved(13);
        saved.tutorial = true;
        ASSERT_TRUE(game::SaveManager::SaveData(*host.storage(), saved));
    }

    GameMaster& hub() { return *GameMaster::master; }
    void StepFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            world.RunFrame(1.0f / 60.0f);
    }
    bool Shown(const std::string& path) {
        const eng::SceneObject* o = world.Find(path);
        return o && o->activeInHierarchy();
    }
    // A 0.1 s tap at the centre of the widget at `path`, which must be on screen.
    void Tap(const std::string& path) {
        const eng::SceneObject* o = world.Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
        const eng::Vec2 at = o->GetComponent<eng::RectWidget>()->screenRect().center();
        world.input().FingerDown(3, at);
        StepFor(0.1);
        world.input().FingerUp(3, at);
        StepFor(0.1);
    }
    // Steps until the next scene has loaded (a transition takes 1.3 s), then a little more; it must be
    // `scene`.
    void WaitFor(const std::string& scene) {
        const int loads = world.scenesLoaded();
        for (int i = 0; i < 300 && world.scenesLoaded() == loads; ++i)
            StepFor(1.0 / 60.0);
        ASSERT_EQ(world.sceneName(), scene);
        StepFor(0.2);
        CloseNotes();
    }
    // Closes every tutorial note on screen with its own control.
    void CloseNotes() {
        for (int round = 0; round < 10 && game::TutManager::instance; ++round) {
            const game::TutNotes* open = nullptr;
            for (const auto& note : game::TutManager::instance->notes)
                if (note && note->object().activeInHierarchy()) open = note.get();
            if (!open) return;
            Tap(open->object().Path() + "/Card/Close");
        }
    }
    // From the home screen, its button for `scene`.
    void FromHome(const std::string& scene) {
        Tap(scene == "Tutorial" ? "Canvas/Tutorial" : "Canvas/Play");
        WaitFor(scene);
    }
    // A burning object on the player at the last heart: the next contact is a death by damage.
    void DieByDamage() {
        hub().stats->iHealth = 1;
        hub().assets->health->UpdateHearts(1);
        eng::SceneObject& blast = world.CreateObject("Blast");
        blast.SetTag("Fire");
        blast.SetPosition(hub().assets->player->position());
        blast.AddComponent<eng::CircleCollider>().SetTrigger(true);
        StepFor(0.7);
        world.Destroy(blast);
    }
    void Enter(const Case& c) {
        world.LoadSceneNow("Homescreen");
        StepFor(0.2);
        switch (c.route) {
            case Route::FromHome:
                FromHome(c.scene);
                break;
            case Route::AfterPlayAgain:
                FromHome("GameScene");
                host.ads().SetMode("rewardedVideo", eng::TestAdService::Mode::NotReady);
                DieByDamage();
                ASSERT_TRUE(hub().over());
                host.ads().SetMode("rewardedVideo", eng::TestAdService::Mode::Normal);
                Tap("Screens/GameOverScreen/Panel/PlayAgain");
                WaitFor("GameScene");
                if (std::string(c.scene) == "Tutorial") {
                    Tap("Canvas/PauseButton");
                    Tap("Screens/PauseScreen/Panel/Home");
                    WaitFor("Homescreen");
                    FromHome(c.scene);
                }
                break;
            case Route::AfterReturnHome:
                FromHome(c.scene);
                Tap("Canvas/PauseButton");
                Tap("Screens/PauseScreen/Panel/Home");
                WaitFor("Homescreen");
                FromHome(c.scene);
                break;
        }
        ASSERT_EQ(world.sceneName(), c.scene);
        ASSERT_FALSE(hub().gamePaused);
    }
    bool InTutorial() const { return std::string(GetParam().scene) == "Tutorial"; }

    TempFolder folder;
    eng::Host host{Config(folder.path())};
    eng::World& world = host.world();
};

TEST_P(SessionControlsTest, ThePauseScreensControlsWork) {
    Enter(GetParam());
    if (HasFatalFailure()) return;
    const bool mute = GameManager::gm->mute;
    const bool joystick = GameManager::gm->joystick;
    Tap("Canvas/PauseButton");
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_TRUE(Shown("Screens/PauseScreen"));
    Tap("Screens/PauseScreen/Panel/Sound");
    EXPECT_NE(GameManager::gm->mute, mute);
    Tap("Screens/PauseScreen/Panel/Joystick");
    EXPECT_NE(GameManager::gm->joystick, joystick);
    Tap("Screens/PauseScreen/Panel/Resume");
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_FALSE(Shown("Screens/PauseScreen"));
}

// "No thanks" ends the run on the game-over screen, whose Home goes home. The tutorial never shows that
// screen: declining there gives the room back with full hearts instead of leaving the player stuck.
TEST_P(SessionControlsTest, DecliningTheRevivalEndsTheRunOrRestartsTheTutorialRoom) {
    Enter(GetParam());
    if (HasFatalFailure()) return;
    const game::LevelScript* room = hub().levels->CurrentRoom();
    DieByDamage();
    ASSERT_TRUE(Shown("Screens/RevivalWindow")) << "the offer of a revival";
    ASSERT_TRUE(hub().gamePaused);
    Tap("Screens/RevivalWindow/Panel/Decline");
    EXPECT_FALSE(Shown("Screens/RevivalWindow"));
    if (InTutorial()) {
        EXPECT_FALSE(hub().over());
        EXPECT_FALSE(hub().gamePaused);
        EXPECT_FALSE(Shown("Screens/GameOverScreen"));
        EXPECT_EQ(hub().stats->iHealth, 3);
        EXPECT_EQ(hub().levels->CurrentRoom(), room) << "the same tutorial room again";
        return;
    }
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(Shown("Screens/GameOverScreen"));
    Tap("Screens/GameOverScreen/Panel/Home");
    WaitFor("Homescreen");
}

// Without an advert to offer, a death ends the run at once: the game-over screen, whose Play again starts
// a new run. In the tutorial the room starts again from its entrance with full hearts.
TEST_P(SessionControlsTest, ADeathWithoutAnAdvertEndsTheRunOrRestartsTheTutorialRoom) {
    Enter(GetParam());
    if (HasFatalFailure()) return;
    host.ads().SetMode("rewardedVideo", eng::TestAdService::Mode::NotReady);
    const game::LevelScript* room = hub().levels->CurrentRoom();
    const eng::Vec3 start = hub().assets->player->position();
    hub().assets->player->SetPosition(start + eng::Vec3{0.0f, 1.0f, 0.0f});
    DieByDamage();
    EXPECT_FALSE(Shown("Screens/RevivalWindow"));
    if (InTutorial()) {
        EXPECT_FALSE(hub().over());
        EXPECT_FALSE(hub().gamePaused) << "a tutorial paused with nothing on screen";
        EXPECT_FALSE(Shown("Screens/GameOverScreen"));
        EXPECT_EQ(hub().stats->iHealth, 3);
        EXPECT_EQ(hub().levels->CurrentRoom(), room);
        EXPECT_EQ(hub().assets->player->position(), start) << "back at the entrance";
        return;
    }
    EXPECT_TRUE(hub().over());
    ASSERT_TRUE(Shown("Screens/GameOverScreen"));
    Tap("Screens/GameOverScreen/Panel/PlayAgain");
    WaitFor("GameScene");
    EXPECT_FALSE(hub().over());
    EXPECT_EQ(hub().stats->iHealth, 3);
}

// "Watch" shows the rewarded advert; seen to the end it gives three hearts again, in another room of the
// same bucket in a run.
TEST_P(SessionControlsTest, WatchingTheAdvertToTheEndRevives) {
    Enter(GetParam());
    if (HasFatalFailure()) return;
    const game::LevelScript* room = hub().levels->CurrentRoom();
    const int bucket = hub().levels->CurrentDifficulty;
    DieByDamage();
    ASSERT_TRUE(Shown("Screens/RevivalWindow"));
    Tap("Screens/RevivalWindow/Panel/Watch");
    EXPECT_TRUE(host.ads().IsShowing());
    StepFor(eng::TestAdService::kDefaultDuration + 0.5);
    EXPECT_FALSE(host.ads().IsShowing());
    EXPECT_FALSE(Shown("Screens/RevivalWindow"));
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_FALSE(hub().over());
    EXPECT_EQ(hub().stats->iHealth, 3);
    EXPECT_TRUE(GameManager::gm->revived);
    if (!InTutorial()) {
        EXPECT_NE(hub().levels->CurrentRoom(), room);
        EXPECT_EQ(hub().levels->CurrentDifficulty, bucket);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , SessionControlsTest,
    ::testing::Values(Case{"GameScene", Route::FromHome}, Case{"GameScene", Route::AfterPlayAgain},
                      Case{"GameScene", Route::AfterReturnHome}, Case{"Tutorial", Route::FromHome},
                      Case{"Tutorial", Route::AfterPlayAgain}, Case{"Tutorial", Route::AfterReturnHome}),
    CaseName);

}  // namespace
