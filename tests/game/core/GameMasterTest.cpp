/*
 * Checks how the game hub starts its managers and how a run ends: order of initialisation,
 * duplicate hubs, pausing, and what is credited to the persistent GameManager. Recording
 * subclasses write their label into a shared trace and then run the real Init, so a test can
 * compare the whole sequence after a load. Tests about coins, high scores and saves also load the
 * persistent manager, since the hub's run totals are credited to it.
 */
#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveManager.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/TimerManager.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TutManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/core/HubFixture.h"

namespace {

using game::GameManager;
using game::GameMaster;

// One list for the whole process, shared by the recording classes and the tests. It outlives a
// test, so SetUp has to clear it.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Adds a star when the hub's tutorial flag is already set at this step, so assets* means that the
// asset manager started with the flag on.
void Record(const std::string& step) {
    const bool tutorial = GameMaster::master && GameMaster::master->bTutorial;
    Trace().push_back(step + (tutorial ? "*" : ""));
}

// The hub finds its managers by type, so subclasses that record their Init stand in for the real ones.
template <class Base>
class Traced : public Base {
  public:
    // Every instantiation has its own label, which SetUp fills in before a scene is loaded.
    static std::string label;
    void Init() override {
        // Recorded before the real Init runs, so the trace shows the order of the calls and the
        // flag as each manager finds it.
        Record(label);
        Base::Init();
    }
};
template <class Base>
std::string Traced<Base>::label;

class TracedTutManager : public game::TutManager {
  public:
    // Leaves out Record and its star, so this entry reads the same whether or not the flag is set.
    void Init() override {
        Trace().push_back("tutorial");
        TutManager::Init();
    }
};

class GameMasterTest : public HubFixture {
  protected:
    void SetUp() override {
        Trace().clear();
        // The null pointer is never followed; it only tells the lambda which type to label and
        // register. The registered name is the one used in the scene text of Hub.
        auto reg = [this](auto* tag, const char* name, const char* label) {
            using T = std::remove_pointer_t<decltype(tag)>;
            T::label = label;
            world.registry().Register<T>(name);
        };
        reg(static_cast<Traced<game::AssetManager>*>(nullptr), "TracedAssets", "assets");
        reg(static_cast<Traced<game::LevelManager>*>(nullptr), "TracedLevels", "levels");
        reg(static_cast<Traced<game::UIManager>*>(nullptr), "TracedUi", "ui");
        reg(static_cast<Traced<game::TimerManager>*>(nullptr), "TracedTimer", "timer");
        reg(static_cast<Traced<game::PoolManager>*>(nullptr), "TracedPools", "pools");
        reg(static_cast<Traced<game::TouchManager>*>(nullptr), "TracedTouch", "touch");
        reg(static_cast<Traced<game::SoundManager>*>(nullptr), "TracedSound", "sound");
        world.registry().Register<TracedTutManager>("TracedTutManager");
    }

    // A hub object whose managers are listed in an order unlike the initialisation order.
    static std::string Hub(const std::string& name) {
        // The Traced names must match those registered in SetUp. The last three managers are the
        // real ones and leave no entry in the trace.
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "GameMaster"}, {"type": "TracedSound"}, {"type": "TracedTouch"}, {"type": "TracedPools"},
            {"type": "TracedTimer"}, {"type": "TracedUi"}, {"type": "TracedLevels"}, {"type": "TracedAssets"},
            {"type": "MonsterTargetManager"}, {"type": "StatsManager"}, {"type": "InventoryManager"}]})";
    }
};

TEST_F(GameMasterTest, InitialisesManagersInTheFixedOrderWithTheTutorialFirst) {
    Load(R"({"name": "Tut", "components": [{"type": "TracedTutManager"}]}, )" + Hub("Hub"));
    // Every step after the tutorial manager already sees the tutorial flag.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"tutorial", "assets*", "levels*", "ui*", "timer*", "pools*",
                                                 "touch*", "sound*"}));
    ASSERT_TRUE(GameMaster::master);
    EXPECT_NE(GameMaster::master->stats, nullptr);
    EXPECT_NE(GameMaster::master->inventory, nullptr);
    EXPECT_NE(GameMaster::master->targeter, nullptr);
}

TEST_F(GameMasterTest, GameSceneWithoutTutorialManagerSkipsOnlyThatStep) {
    Load(Hub("Hub"));
    // No label has a star, so the tutorial flag stayed off through the whole sequence.
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"assets", "levels", "ui", "timer", "pools", "touch", "sound"}));
    EXPECT_FALSE(GameMaster::master->bTutorial);
}

TEST_F(GameMasterTest, DuplicateHubDestroysItselfYetReinitialisesTheRegisteredOne) {
    Load(Hub("First") + ", " + Hub("Second"));
    // Seven managers leave a trace, and the sequence runs once for each hub: 2 times 7 is 14.
    EXPECT_EQ(Trace().size(), 14u);  // the whole sequence twice, both times on the first hub's managers
    ASSERT_TRUE(GameMaster::master);
    EXPECT_EQ(GameMaster::master->object().name(), "First");
    EXPECT_EQ(world.Find("Second"), nullptr);
    world.RunFrame(0.02f);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(GameMasterTest, AfterASceneReloadTheNewHubRegisters) {
    Load(Hub("Hub"));
    GameMaster* first = GameMaster::master.get();
    // The hub belongs to its scene and goes with it, so the second one registers as new instead of
    // destroying itself as a duplicate. Seven steps per load again make 14.
    Load(Hub("Hub"));
    ASSERT_TRUE(GameMaster::master);
    EXPECT_NE(GameMaster::master.get(), first);
    EXPECT_EQ(Trace().size(), 14u);
}

TEST_F(GameMasterTest, NewHighScoreOnlyWhenStrictlyGreater) {
    Load(std::string(kPersistent) + ", " + Hub("Hub"));
    GameManager::gm->HiScore = 5;
    struct Case {
        int score;
        bool expected;
    };
    // Around the stored 5: a lower score and an equal one are no new high score, 6 is.
    for (const Case c : {Case{4, false}, Case{5, false}, Case{6, true}}) {
        GameMaster::master->stats->iScore = c.score;
        EXPECT_EQ(GameMaster::master->NewHigscore(), c.expected) << "score " << c.score;
    }
}

TEST_F(GameMasterTest, HomeCreditsThePausedRunAndRestartCreditsNothing) {
    Load(std::string(kPersistent) + ", " + Hub("Hub"));
    GameManager& gm = *GameManager::gm;
    gm.HiScore = 3;
    gm.Coins = 10;
    GameMaster& hub = *GameMaster::master;
    hub.stats->Coins = 4;
    hub.stats->iScore = 7;

    hub.PauseGame();
    EXPECT_TRUE(hub.gamePaused);
    hub.RestartGame();  // a delayed load behind a transition; nothing credited
    EXPECT_EQ(gm.Coins, 10);
    EXPECT_EQ(gm.HiScore, 3);

    const int saves = game::SaveManager::saveCount();
    // Credits the run: 10 + 4 coins make 14, and 7 replaces the high score of 3.
    hub.Home();
    EXPECT_EQ(gm.Coins, 14);
    EXPECT_EQ(gm.HiScore, 7);
    EXPECT_EQ(game::SaveManager::saveCount(), saves + 2);  // the return home, then the scene load
    // One frame is far shorter than the delay of the restart requested above, so the scene reached
    // here is the one Home asked for.
    world.RunFrame(0.02f);
    EXPECT_EQ(world.sceneName(), "Homescreen");
}

TEST_F(GameMasterTest, GameOverPausesCreditsAndSaves) {
    Load(std::string(kPersistent) + ", " + Hub("Hub"));
    GameMaster& hub = *GameMaster::master;
    hub.stats->Coins = 2;
    hub.stats->iScore = 1;
    // A finished run is saved once, inside GameOver, without waiting for a scene load.
    const int saves = game::SaveManager::saveCount();
    hub.GameOver();
    EXPECT_TRUE(hub.gamePaused);
    EXPECT_EQ(GameManager::gm->Coins, 2);
    EXPECT_EQ(GameManager::gm->HiScore, 1);
    EXPECT_EQ(game::SaveManager::saveCount(), saves + 1);
    hub.EndPause();
    EXPECT_FALSE(hub.gamePaused);
}

TEST_F(GameMasterTest, HomeFromTheGameOverScreenDoesNotCreditTheRunAgain) {
    Load(std::string(kPersistent) + ", " + Hub("Hub"));
    GameManager& gm = *GameManager::gm;
    gm.Coins = 10;
    GameMaster& hub = *GameMaster::master;
    hub.stats->Coins = 4;
    hub.stats->iScore = 7;
    hub.GameOver();
    EXPECT_EQ(gm.Coins, 14);
    hub.GameOver();  // a second death reported after the end, say a hit at zero hearts
    // The run is credited by the first GameOver alone. Crediting it again here would give 18
    // coins, and once more for the second GameOver 22.
    hub.Home();
    EXPECT_EQ(gm.Coins, 14);
    EXPECT_EQ(gm.HiScore, 7);
    world.RunFrame(0.02f);
    EXPECT_EQ(world.sceneName(), "Homescreen");
}

TEST_F(GameMasterTest, EndTutorialMarksItDoneSoTheLoadGoesToTheGameScene) {
    world.LoadSceneNow("Tutorial");
    ASSERT_TRUE(GameMaster::master);
    EXPECT_TRUE(GameMaster::master->bTutorial);
    EXPECT_FALSE(GameManager::gm->tutorial);
    // Sets the flag on the manager and starts the delayed load. Without the flag, a request for
    // the game would lead back to the tutorial.
    GameMaster::master->EndTutorial();
    EXPECT_TRUE(GameManager::gm->tutorial);
    RunFor(1.28f);
    EXPECT_EQ(world.sceneName(), "Tutorial");  // the transition is still showing
    RunFor(0.04f);
    EXPECT_EQ(world.sceneName(), "GameScene");
    ASSERT_TRUE(GameMaster::master);
    // This is the hub of the newly loaded scene, which starts with its own flag off.
    EXPECT_FALSE(GameMaster::master->bTutorial);
}

}  // namespace
