/*
 * Builds a hub with a persistent manager and a bare HUD from JSON, for tests that follow game
 * events to the widgets showing them. LoadHud has to run before gm() or Widget() is used, since
 * both dereference what it creates. The HUD's object names and the UI settings' paths are two
 * halves of one description and must change together.
 */
#pragma once

#include <string>

#include "game/core/GameManager.h"
#include "game/score/AdManager.h"
#include "game/score/Referee.h"
#include "tests/game/GameTestWorld.h"

// A game hub with the persistent manager (and its advert components) and a small HUD: the widgets UIManager
// refers to and a heart display of three HudHeart copies. Nothing is laid out; the tests read the widgets.
class HudFixture : public GameTestWorld {
  protected:
    // `objects` is more scene JSON, one or more objects separated by commas and without a leading
    // comma; it is appended after the HUD.
    void LoadHud(const std::string& objects = "") {
        eng::SceneObject& persistent = world.CreateObject("GameManager");
        persistent.AddComponent<game::AdManager>();
        persistent.AddComponent<game::Referee>();
        persistent.AddComponent<game::GameManager>();
        // Made and marked to outlive scene loads before the hub is loaded, so the manager is
        // already there when the hub's components come up.
        world.DontDestroyOnLoad(persistent);
        LoadHub("", std::string(kHud) + (objects.empty() ? "" : ", " + objects), kUiSettings);
    }
    game::GameManager& gm() { return *game::GameManager::gm; }
    // The path is relative to the Hud object, such as "Hearts/H1", and must exist.
    eng::SceneObject& Widget(const std::string& path) { return *world.Find("Hud/" + path); }

    // Pause and GameOver start inactive, so a test that finds one active knows the game opened it.
    static constexpr const char* kHud = R"({"name": "Hud", "children": [
        {"name": "Countdown", "components": [{"type": "UiText"}]},
        {"name": "Score", "components": [{"type": "UiText"}]},
        {"name": "Coins", "components": [{"type": "UiText"}]},
        {"name": "Sound", "children": [{"name": "Label", "components": [{"type": "UiText"}]}]},
        {"name": "Joystick", "children": [{"name": "Label", "components": [{"type": "UiText"}]}]},
        {"name": "Pause", "active": false},
        {"name": "GameOver", "active": false, "children": [
            {"name": "FinalScore", "components": [{"type": "UiText"}]},
            {"name": "YourScore", "components": [{"type": "UiText", "text": "your score"}]},
            {"name": "NewHiScore", "components": [{"type": "UiText", "text": "new high score!"}]}]},
        {"name": "Revival"},
        {"name": "Hearts", "components": [{"type": "HealthbarScript", "h1": "Hud/Hearts/H1", "h2": "Hud/Hearts/H2",
                                           "h3": "Hud/Hearts/H3"}],
         "children": [{"name": "H1", "template": "HudHeart"}, {"name": "H2", "template": "HudHeart"},
                      {"name": "H3", "template": "HudHeart"}]}]})";
    // Ties the UI manager's fields to the widgets above by full path; a renamed widget needs its
    // path changed here too.
    static constexpr const char* kUiSettings =
        R"("countdown": "Hud/Countdown", "activeScore": "Hud/Score", "CoinsBalance": "Hud/Coins",
           "Mute": "Hud/Sound", "JoyStickButton": "Hud/Joystick", "PauseScreen": "Hud/Pause",
           "GameOverScreen": "Hud/GameOver", "gameOverScore": "Hud/GameOver/FinalScore",
           "yourScore": "Hud/GameOver/YourScore", "newHiScore": "Hud/GameOver/NewHiScore",
           "revivalwindow": "Hud/Revival")";
};
