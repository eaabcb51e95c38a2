#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/TouchScript.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/input/JoystickScript.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "game/ui/TutManager.h"
#include "game/ui/TutNotes.h"
#include "game/ui/TutTrigger.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::GameManager;
using game::GameMaster;
using game::TutManager;

// The real tutorial scene on a 540x960 phone screen with a save folder, reached from the home screen and
// played by a scripted finger at 60 frames a second.
class TutorialNotesTest : public ::testing::Test {
  protected:
    static eng::HostConfig Config(const std::string& saveFolder) {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;
        config.saveFolder = saveFolder;
        return config;
    }
    void Step() {
        now += kFrame;
        script.Feed(world.input(), now);
        world.RunFrame(static_cast<float>(kFrame));
    }
    void StepFor(double seconds) {
        const double end = now + seconds;
        while (now < end)
            Step();
    }
    // From now on: a 0.1 s tap at the centre of the widget at `path`, `after` seconds from now.
    void TapOn(const std::string& path, double after = 0.1) {
        const eng::SceneObject* object = world.Find(path);
        ASSERT_NE(object, nullptr) << path;
        const eng::Vec2 c = object->GetComponent<eng::RectWidget>()->screenRect().center();
        const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
        script = eng::TouchScript::Parse(std::to_string(now + after) + " down 1 " + at + "\n" +
                                             std::to_string(now + after + 0.1) + " up 1 " + at + "\n",
                                         "tap.touch");
    }
    // The notes on screen, by name.
    std::string Shown() const {
        std::string names;
        for (const auto& note : TutManager::instance->notes)
            if (note->object().activeSelf()) names += (names.empty() ? "" : " ") + note->object().name();
        return names;
    }
    GameMaster& hub() { return *GameMaster::master; }

    static constexpr double kFrame = 1.0 / 60.0;
    TempFolder folder;
    eng::Host host{Config(folder.path())};
    eng::World& world = host.world();
    eng::TouchScript script;
    double now = 0.0;
};

// A player who had switched the joystick off starts the tutorial from the home screen: the tutorial button
// turns the joystick on (and saves it), the first note opens at the first room's entrance with the game
// paused, and a tap on its close control lets the player walk on to the next note.
TEST_F(TutorialNotesTest, TheTutorialButtonTurnsTheJoystickOnAndATapClosesTheFirstNote) {
    game::SaveData saved(13);
    saved.joystick = false;
    ASSERT_TRUE(game::SaveManager::SaveData(*host.storage(), saved));
    world.LoadSceneNow("Homescreen");
    ASSERT_FALSE(GameManager::gm->joystick);
    TapOn("Canvas/Tutorial");
    while (world.sceneName() == "Homescreen" && now < 3.0)
        Step();
    ASSERT_EQ(world.sceneName(), "Tutorial");
    EXPECT_TRUE(GameManager::gm->joystick);
    EXPECT_TRUE(game::SaveManager::LoadData(*host.storage(), 13)->joystick);

    Step();
    EXPECT_EQ(Shown(), "Walk");
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_FALSE(hub().touchInput->joystick->object().activeSelf());
    const eng::Vec3 start = hub().assets->player->position();

    TapOn("Notes/Walk/Card/Close");
    StepFor(0.3);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_TRUE(TutManager::instance->notes[0]->cleared);

    // Hold the stick up: the player walks towards the exit until the next note stops it.
    script = eng::TouchScript::Parse(
        std::to_string(now + 0.1) + " down 1 270 300\n" + std::to_string(now + 0.4) + " move 1 270 420\n",
        "hold.touch");
    while (Shown().empty() && now < 10.0)
        Step();
    EXPECT_EQ(Shown(), "Exit");
    EXPECT_TRUE(hub().gamePaused);
    const eng::Vec3 stopped = hub().assets->player->position();
    EXPECT_GT(stopped.y, start.y + 4.0f);
    StepFor(1.0);
    EXPECT_EQ(hub().assets->player->position(), stopped) << "nothing moves while a note is open";
    EXPECT_EQ(hub().levels->CurrentRoom()->object().name(), "TutorialSteps");
}

// The walk enters each of the three tutorial rooms in turn. Every note can be reached: its id is the number
// of a trigger placed in one of the rooms, the rooms teach in the order of the ids, and each note has words.
TEST_F(TutorialNotesTest, EveryRoomIsWalkedAndEveryNoteHasATriggerInTheRoomsInOrder) {
    world.LoadSceneNow("Tutorial");
    game::LevelManager& levels = *hub().levels;
    const TutManager& tut = *TutManager::instance;
    ASSERT_EQ(tut.notes.size(), 8u);
    for (size_t k = 0; k < tut.notes.size(); ++k) {
        const game::TutNotes& note = *tut.notes[k];
        SCOPED_TRACE(note.object().name());
        EXPECT_EQ(note.id, static_cast<int>(k));
        EXPECT_FALSE(note.titleLabel->text().empty());
        EXPECT_FALSE(note.textLabel->text().empty());
    }
    std::vector<std::string> walked;
    std::set<int> triggered;
    int before = -1;  // the last note of the rooms walked so far
    while (levels.CurrentRoom() && !GameManager::gm->tutorial) {
        const game::LevelScript& room = *levels.CurrentRoom();
        walked.push_back(room.object().name());
        std::vector<game::TutTrigger*> triggers;
        world.FindAll(triggers);  // only the current room is active
        ASSERT_FALSE(triggers.empty()) << room.object().name();
        for (const game::TutTrigger* t : triggers) {
            EXPECT_GT(t->Note, before) << room.object().name();
            triggered.insert(t->Note);
        }
        before = *triggered.rbegin();
        levels.EnterNextLevel();
        if (walked.size() > 3) break;
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"TutorialSteps", "TutorialTurn", "TutorialWind"}));
    EXPECT_TRUE(GameManager::gm->tutorial);
    EXPECT_EQ(triggered, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// The same through the game's executable: the first note closed by a scripted tap, the walk stopped by the
// next one, and a screenshot of it.
TEST(TutorialNotesAppTest, TheHeadlessTutorialClosesANoteByATapAndStopsAtTheNext) {
    TempFolder folder;
    const RunResult r = Runedash({"--headless", "--scene", "Tutorial", "--frames", "300", "--touch-script",
                                  std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/TutorialNotes.touch",
                                  "--screenshot", folder / "note.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene Tutorial, 300 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("score 0,"), std::string::npos) << r.out;             // stopped short of the exit
    EXPECT_NE(r.out.find("player at (0.00, 2."), std::string::npos) << r.out;  // walked up from (0, -4)
    EXPECT_EQ(PngSize(ReadFile(folder / "note.png")), std::make_pair(540, 960));
}

}  // namespace
