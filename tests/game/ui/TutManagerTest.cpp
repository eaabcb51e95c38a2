#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/input/JoystickScript.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "game/ui/TutManager.h"
#include "game/ui/TutNotes.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::TutManager;
using game::TutNotes;

// A tutorial hub (the persistent manager and the tutorial manager ahead of it) with the player at the
// origin and notes of the given ids, named "N<k>" in the order given.
class TutManagerTest : public GameTestWorld {
  protected:
    void Load(const std::vector<int>& ids, const std::string& more = "") {
        std::string notes;
        for (size_t k = 0; k < ids.size(); ++k) {
            notes += (k ? ", " : "") + std::string(R"({"name": "N)") + std::to_string(k) +
                     R"(", "components": [{"type": "TutNotes", "id": )" + std::to_string(ids[k]) + "}]}";
        }
        LoadHub(R"("norbertTemplate": "Norbert")", more, "",
                R"({"name": "GameManager", "components": [{"type": "GameManager"}, {"type": "AdManager"},
                       {"type": "Referee"}]},
                   {"name": "TutManager", "components": [{"type": "TutManager"}]},
                   {"name": "Notes", "children": [)" +
                    notes + "]}");
    }
    TutManager& tut() { return *TutManager::instance; }
    TutNotes& Note(int k) { return *world.Find("Notes/N" + std::to_string(k))->GetComponent<TutNotes>(); }
    // The names of the notes on screen.
    std::string Shown() {
        std::string names;
        for (const eng::SceneObject* n : world.Find("Notes")->children())
            if (n->activeSelf()) names += (names.empty() ? "" : " ") + n->name();
        return names;
    }
    std::string Listed() {
        std::string names;
        for (const auto& n : tut().notes)
            names += (names.empty() ? "" : " ") + n->object().name();
        return names;
    }
    eng::SceneObject& Joystick() { return hub().touchInput->joystick->object(); }
};

TEST_F(TutManagerTest, ListsTheNotesByIdHidesThemAndLeavesOutOfRangeIdsOnScreen) {
    // Six notes: ids 0 to 5 are listed (a shared id keeps the order found), 6 and -1 are not.
    Load({2, 1, 0, 6, 1, -1});
    EXPECT_TRUE(hub().bTutorial);
    EXPECT_EQ(Listed(), "N2 N1 N4 N0");
    EXPECT_EQ(Shown(), "N3 N5");
    EXPECT_FALSE(hub().gamePaused);
}

TEST_F(TutManagerTest, ATriggerNumberIsClampedToTheList) {
    const std::pair<int, const char*> cases[] = {{7, "N0"}, {-1, "N1"}, {1, "N2"}, {2, "N0"}};
    for (const auto& [trigger, opened] : cases) {
        SCOPED_TRACE(trigger);
        Load({2, 0, 1});
        tut().TriggerNote(trigger);
        EXPECT_EQ(Shown(), opened);
    }
}

TEST_F(TutManagerTest, AnOpenNotePausesTheGameUntilClosedAndHidesAShownJoystick) {
    for (const bool setting : {true, false}) {
        SCOPED_TRACE(setting ? "joystick setting on" : "joystick setting off");
        Load({0, 1});
        game::GameManager::gm->joystick = setting;
        hub().touchInput->SetJoyStickActive(true);  // a finger is steering
        tut().TriggerNote(1);
        EXPECT_TRUE(hub().gamePaused);
        EXPECT_EQ(Shown(), "N1");
        // With the setting off the widget is the player's choice, left as it is.
        EXPECT_EQ(Joystick().activeSelf(), !setting);
        Frames(5);
        EXPECT_EQ(Shown(), "N1") << "it stays open until closed";
        Note(1).Close();
        EXPECT_FALSE(hub().gamePaused);
        EXPECT_EQ(Shown(), "");
        EXPECT_TRUE(Note(1).cleared);
        EXPECT_FALSE(Note(0).cleared);
    }
}

TEST_F(TutManagerTest, AClosedNoteNeverOpensAgain) {
    Load({0, 1, 2});
    tut().TriggerNote(9);  // the last note, through the clamp
    Note(2).Close();
    for (const int trigger : {2, 9}) {
        tut().TriggerNote(trigger);
        EXPECT_EQ(Shown(), "");
        EXPECT_FALSE(hub().gamePaused);
    }
    // A second close of a hidden note does not resume a game paused since.
    hub().PauseGame();
    Note(2).Close();
    EXPECT_TRUE(hub().gamePaused);
}

TEST_F(TutManagerTest, TwoOpenNotesKeepTheGamePausedUntilBothAreClosed) {
    Load({0, 1});
    tut().TriggerNote(0);
    tut().TriggerNote(1);
    Note(0).Close();
    EXPECT_TRUE(hub().gamePaused);
    Note(1).Close();
    EXPECT_FALSE(hub().gamePaused);
}

TEST_F(TutManagerTest, TheBackGestureClosesTheOpenNoteInsteadOfPausing) {
    Load({0});
    tut().TriggerNote(0);
    world.input().KeyDown(eng::Key::Back);
    Frame();
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_FALSE(hub().pauseScreenShown());
    world.input().KeyDown(eng::Key::Back);
    Frame();
    EXPECT_TRUE(hub().pauseScreenShown()) << "with the note closed, back pauses as usual";
}

// A spot in the room: the player walking in opens its note (clamped like any trigger number), anything else
// walking in does not, and once the note is closed the spot does nothing.
TEST_F(TutManagerTest, ATriggerOpensItsNoteWhenThePlayerWalksIn) {
    Load({0, 1}, R"({"name": "Spot", "position": [0, 3], "components": [
                        {"type": "BoxCollider", "size": [2, 1], "isTrigger": true}, {"type": "TutTrigger", "Note": 5}]},
                    {"name": "Monster", "tag": "Enemy", "position": [3, 3], "components": [
                        {"type": "Rigidbody"}, {"type": "CircleCollider", "radius": 0.3}]})");
    eng::SceneObject& player = *hub().assets->player;
    eng::SceneObject& monster = *world.Find("Monster");
    Frame();
    EXPECT_EQ(Shown(), "");
    monster.SetPosition({0.0f, 3.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(Shown(), "") << "only the player opens a note";
    monster.SetPosition({3.0f, 3.0f, 0.0f});
    player.SetPosition({0.0f, 3.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(Shown(), "N1");
    EXPECT_TRUE(hub().gamePaused);
    Note(1).Close();
    player.SetPosition({0.0f, 0.0f, 0.0f});
    Frames(2);
    player.SetPosition({0.0f, 3.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(hub().gamePaused);
}

}  // namespace
