#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiText.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterScript.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/input/JoystickScript.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "game/items/Interactable.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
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

// The walk enters the eight teaching rooms in turn. Every note can be reached: its id is the number of a
// trigger placed in one of the rooms, the rooms teach in the order of the ids, and each note has words.
TEST_F(TutorialNotesTest, EveryRoomIsWalkedAndEveryNoteHasATriggerInTheRoomsInOrder) {
    world.LoadSceneNow("Tutorial");
    game::LevelManager& levels = *hub().levels;
    const TutManager& tut = *TutManager::instance;
    ASSERT_EQ(tut.notes.size(), 14u);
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
        if (walked.size() > 16) break;
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"TutorialSteps", "TutorialCoins", "TutorialKey",
                                                "TutorialItems", "TutorialFight", "TutorialChest",
                                                "TutorialPortal", "TutorialClock"}));
    EXPECT_TRUE(GameManager::gm->tutorial);
    std::set<int> all;
    for (int k = 0; k < 14; ++k)
        all.insert(k);
    EXPECT_EQ(triggered, all);
}

// How far the way out (the exit, or the elemental portal of a room without one) lies above the entrance.
float WayUp(const game::LevelScript& room) {
    const eng::SceneObject* out = room.object().FindChild("Objects/Exit");
    if (!out) {
        std::vector<game::PortalDoorScript*> portals;
        room.object().GetComponentsInChildren(portals, true);
        if (!portals.empty()) out = &portals[0]->object();
    }
    if (!out || !room.entrance) return 0.0f;
    return out->position().y - room.entrance->position().y;
}

// A revival moves the walk onto the odd rooms, so each of them stands in for the teaching room before it: it
// opens the same notes, and it is shorter.
TEST_F(TutorialNotesTest, EachAlternateOpensTheNotesOfTheRoomItStandsInFor) {
    world.LoadSceneNow("Tutorial");
    const game::LevelManager& levels = *hub().levels;
    const auto& rooms = levels.Bucket(0);
    ASSERT_EQ(rooms.size() % 2, 0u);
    auto notes = [](const game::LevelScript& room) {
        std::vector<game::TutTrigger*> triggers;
        room.object().GetComponentsInChildren(triggers, true);
        std::set<int> ids;
        for (const game::TutTrigger* t : triggers)
            ids.insert(t->Note);
        return ids;
    };
    for (size_t k = 0; k + 1 < rooms.size(); k += 2) {
        const game::LevelScript& room = *rooms[k];
        const game::LevelScript& alternate = *rooms[k + 1];
        SCOPED_TRACE(room.object().name() + " and " + alternate.object().name());
        EXPECT_EQ(notes(alternate), notes(room));
        EXPECT_LT(WayUp(alternate), WayUp(room));
    }
}

// Every note opens with its subject in view on a 9:16 phone: for each room of the tutorial, teaching rooms
// and alternates alike, a player walks from the entrance into each of its note spots in turn, and once the
// view has come to rest on the player (the note is open, the camera keeps gliding) the thing the note speaks
// of lies inside the camera's rectangle and clear of the HUD; a note about the item slot or the clock finds
// it on screen, and the slot holding an item.
TEST_F(TutorialNotesTest, EveryNoteOpensWithItsSubjectInView) {
    world.LoadSceneNow("Tutorial");
    game::LevelManager& levels = *hub().levels;
    TutManager& tut = *TutManager::instance;
    eng::Camera& camera = *eng::Camera::Main(world);
    eng::SceneObject& player = *hub().assets->player;
    const eng::Vec2 screen = world.input().screenSize();
    ASSERT_NEAR(screen.x / screen.y, 9.0f / 16.0f, 1e-3f);
    const float margin = 0.3f * camera.PixelsPerUnit(screen);  // a subject's centre this far inside

    // The part of the screen the HUD leaves to the room: below the lowest widget along the top, outside the
    // widgets anchored at the bottom.
    std::vector<eng::Rect> bottomWidgets;
    float top = screen.y;
    for (const eng::SceneObject* widget : world.Find("Canvas")->children()) {
        const auto* rect = widget->GetComponent<eng::RectWidget>();
        if (!widget->activeSelf() || !rect) continue;
        if (rect->anchorMin().y >= 1.0f) top = std::min(top, rect->screenRect().min.y);
        if (rect->anchorMin().y <= 0.0f) bottomWidgets.push_back(rect->screenRect());
    }
    ASSERT_LT(top, screen.y);
    auto inView = [&](eng::Vec2 p) {
        if (p.x < margin || p.x > screen.x - margin || p.y < margin || p.y > top - margin) return false;
        for (const eng::Rect& r : bottomWidgets)
            if (r.Contains(p)) return false;
        return true;
    };
    // The nearest active object of the current room called `name`.
    auto nearest = [&](const std::string& name) -> const eng::SceneObject* {
        const eng::SceneObject* best = nullptr;
        std::vector<const eng::SceneObject*> stack{&levels.CurrentRoom()->object()};
        while (!stack.empty()) {
            const eng::SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            if (o->name() == name && (!best || (o->position() - player.position()).Length() <
                                                   (best->position() - player.position()).Length()))
                best = o;
            for (const eng::SceneObject* child : o->children())
                stack.push_back(child);
        }
        return best;
    };
    // What each note speaks of: an object of the room, or a widget of the HUD.
    const std::map<std::string, std::string> subjects = {
        {"Walk", "player"},         {"Exit", "Exit"},
        {"Coins", "Coin"},          {"Key", "KeyPickup"},
        {"Door", "LockedDoor"},     {"Pickup", "FireRunePickup"},
        {"Use", "Canvas/ItemSlot"}, {"Drop", "Canvas/ItemSlot"},
        {"Monster", "Dummy"},       {"Fight", "Dummy"},
        {"Chest", "Chest"},         {"Portal", "FirePortal"},
        {"Clock", "Canvas/Timer"},  {"Ready", "Exit"}};

    std::set<std::string> opened;
    const size_t roomCount = levels.Bucket(0).size();
    for (size_t k = 0; k < roomCount; ++k) {
        // Into room k as a player arrives there: the last room put away, every note ready to open again.
        if (levels.CurrentRoom()) {
            hub().pools->DeactivateAll();
            levels.CurrentRoom()->DeactivateLevel();
        }
        levels.CurrentLevel = static_cast<int>(k);
        levels.ActivateLevel();
        hub().inventory->Trash();
        for (const auto& note : tut.notes)
            note->cleared = false;
        const game::LevelScript& room = *levels.CurrentRoom();
        SCOPED_TRACE(room.object().name());
        camera.object().SetPosition({player.position().x, player.position().y, camera.object().position().z});
        StepFor(0.1);

        std::vector<game::TutTrigger*> triggers;
        room.object().GetComponentsInChildren(triggers);
        std::stable_sort(
            triggers.begin(), triggers.end(),
            [](const game::TutTrigger* a, const game::TutTrigger* b) { return a->Note < b->Note; });
        for (const game::TutTrigger* trigger : triggers) {
            const game::TutNotes& note = *tut.notes[static_cast<size_t>(trigger->Note)];
            if (note.cleared) continue;  // a second spot of a note already read
            // Walk there at a steady pace until the note opens.
            const eng::Vec3 to = trigger->object().position();
            while (!note.object().activeSelf()) {
                const eng::Vec3 d = to - player.position();
                const float step = 3.0f * static_cast<float>(kFrame);
                if (d.Length() < step) break;
                player.SetPosition(player.position() + d * (step / d.Length()));
                Step();
            }
            SCOPED_TRACE(note.object().name());
            ASSERT_TRUE(note.object().activeSelf()) << "the note did not open at its spot";
            StepFor(1.5);  // the player reads; the camera comes to rest
            const std::string& subject = subjects.at(note.object().name());
            if (subject.rfind("Canvas/", 0) == 0) {
                const eng::SceneObject* widget = world.Find(subject);
                ASSERT_NE(widget, nullptr);
                EXPECT_TRUE(widget->activeInHierarchy());
                const eng::Rect r = widget->GetComponent<eng::RectWidget>()->screenRect();
                EXPECT_TRUE(r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= screen.x && r.max.y <= screen.y);
                if (subject == "Canvas/ItemSlot") {
                    EXPECT_TRUE(hub().inventory->Full()) << "nothing in the slot";
                }
            } else {
                const eng::SceneObject* thing = subject == "player" ? &player : nearest(subject);
                ASSERT_NE(thing, nullptr) << "no " << subject << " in the room";
                const eng::Vec2 at = camera.WorldToScreenPoint(thing->position());
                EXPECT_TRUE(inView(at))
                    << subject << " at (" << thing->position().x << ", " << thing->position().y
                    << ") is on screen at (" << at.x << ", " << at.y << "), the view above the HUD"
                    << " ends at " << top;
            }
            opened.insert(note.object().name());
            tut.notes[static_cast<size_t>(trigger->Note)]->Close();
            if (note.object().name() == "Use") hub().inventory->UseItemForPlayer();
        }
    }
    EXPECT_EQ(opened.size(), tut.notes.size());
}

// The tutorial's first monster is a fair lesson. Reached from the home screen by the walk, with its notes
// read: a player who stands still at the entrance loses at most one heart in eight seconds (the game's own
// first monsters take three in four), and one wave of the rune lying beside the entrance, cast at it from
// inside the note's spot there, ends it.
TEST_F(TutorialNotesTest, TheFirstMonsterGivesALearnerTimeAndFallsToOneWave) {
    // Reached as a player reaches it: the home screen's tutorial button, then the walk.
    world.LoadSceneNow("Homescreen");
    TapOn("Canvas/Tutorial");
    while (world.sceneName() == "Homescreen" && now < 3.0)
        Step();
    ASSERT_EQ(world.sceneName(), "Tutorial");
    game::LevelManager& levels = *hub().levels;
    auto monsters = [&] {
        std::vector<game::MonsterScript*> found;
        levels.CurrentRoom()->object().GetComponentsInChildren(found);
        return found;
    };
    while (!GameManager::gm->tutorial && monsters().empty())
        levels.EnterNextLevel();
    ASSERT_FALSE(GameManager::gm->tutorial) << "no room of the walk holds a monster";
    EXPECT_EQ(levels.CurrentRoom()->object().name(), "TutorialFight");
    for (const auto& note : TutManager::instance->notes)
        note->cleared = true;  // read already: nothing pauses the fight
    eng::SceneObject& player = *hub().assets->player;
    const eng::Vec3 entrance = player.position();
    StepFor(8.0);
    EXPECT_GE(hub().stats->iHealth, 2);
    ASSERT_EQ(monsters().size(), 1u);

    // A rune from beside the entrance, and back to face the monster.
    game::LevelScript& room = *levels.CurrentRoom();
    levels.RestartLevel();
    std::vector<game::Interactable*> pickups;
    room.object().GetComponentsInChildren(pickups);
    const game::Interactable* rune = nullptr;
    for (const game::Interactable* p : pickups)
        if (p->object().name() == "FireRunePickup") rune = p;
    ASSERT_NE(rune, nullptr);
    player.SetPosition(rune->object().position());
    StepFor(0.2);
    ASSERT_TRUE(hub().inventory->Full());
    const eng::Vec3 monster = monsters()[0]->object().position();
    player.SetPosition({monster.x, entrance.y, 0.0f});
    player.GetComponent<game::CharacterMotor>()->SetAngle(0.0f);  // up, towards it
    StepFor(0.1);
    hub().inventory->UseItemForPlayer();
    StepFor(2.0);
    EXPECT_EQ(hub().stats->iKillCount, 1);
    EXPECT_TRUE(monsters().empty());
}

// A room started again (a death in the tutorial) is whole again: the chest room's monsters, beaten, stand
// again, its chest, opened, is shut again, and the key it gave is gone with the player's hold on it, so the
// lesson can be played once more.
TEST_F(TutorialNotesTest, ARoomStartedAgainGivesBackItsMonstersAndItsChest) {
    world.LoadSceneNow("Tutorial");
    game::LevelManager& levels = *hub().levels;
    while (!GameManager::gm->tutorial && levels.CurrentRoom()->object().name() != "TutorialChest")
        levels.EnterNextLevel();
    ASSERT_FALSE(GameManager::gm->tutorial);
    for (const auto& note : TutManager::instance->notes)
        note->Close();
    const eng::SceneObject& room = levels.CurrentRoom()->object();
    auto count = [&](auto* kind) {
        std::vector<std::remove_pointer_t<decltype(kind)>*> found;
        room.GetComponentsInChildren(found);
        return found.size();
    };
    std::vector<game::MonsterScript*> monsters;
    room.GetComponentsInChildren(monsters);
    ASSERT_EQ(monsters.size(), 2u);
    for (game::MonsterScript* m : monsters)
        m->GetHurt(10.0f);
    StepFor(0.5);
    EXPECT_EQ(count(static_cast<game::MonsterScript*>(nullptr)), 0u);
    EXPECT_EQ(count(static_cast<game::ChestScript*>(nullptr)), 0u) << "the chest opens after the kills";
    hub().inventory->GetKey();

    levels.RestartLevel();
    StepFor(0.2);
    EXPECT_EQ(count(static_cast<game::MonsterScript*>(nullptr)), 2u);
    EXPECT_EQ(count(static_cast<game::ChestScript*>(nullptr)), 1u);
    EXPECT_FALSE(hub().inventory->bGotKey);
    EXPECT_EQ(hub().stats->iKillCount, 0);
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
