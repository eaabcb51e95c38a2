#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/core/Manager.h"
#include "game/items/AssetManager.h"

namespace eng {
class SceneObject;
class UiText;
}  // namespace eng

namespace game {

class CoinFlight;
class HealthbarScript;

// The HUD of the game and tutorial scenes: the countdown with its colour and pulse, the score line, the run's
// coin count, the item icons, the sound and joystick toggles, the pause, game-over and revival screens. It
// decides nothing: other managers change the game and call in to show it; only the countdown and the score
// line are read every frame (and stand still while the game is paused).
//
// Settings (paths of the scene's widgets): "countdown", "activeScore", "CoinsBalance", "gameOverScore",
// "yourScore", "newHiScore" (UiText); "Mute", "JoyStickButton" (toggle buttons, labelled by the first UiText
// among their children), "PauseScreen", "GameOverScreen", "revivalwindow" (objects shown and hidden). Mute,
// JoyStickButton, CoinsBalance and revivalwindow may be left out.
class UIManager : public Manager {
  public:
    eng::Ref<eng::UiText> countdown;
    eng::Ref<eng::UiText> activeScore;
    eng::Ref<eng::SceneObject> Mute;
    eng::Ref<eng::SceneObject> JoyStickButton;
    eng::Ref<eng::UiText> CoinsBalance;
    eng::Ref<eng::SceneObject> PauseScreen;
    eng::Ref<eng::SceneObject> GameOverScreen;
    eng::Ref<eng::UiText> gameOverScore;
    eng::Ref<eng::UiText> yourScore;
    eng::Ref<eng::UiText> newHiScore;
    eng::Ref<eng::SceneObject> revivalwindow;
    eng::Ref<HealthbarScript> hb;
    // The counter's flying coins, found at Init (none in a scene without them).
    eng::Ref<CoinFlight> coinFlight;

    // The item icons, made from the catalogue's icon templates under the HUD canvas at Init, hidden.
    eng::Ref<eng::SceneObject> instantFireIcon;
    eng::Ref<eng::SceneObject> bombIcon;
    eng::Ref<eng::SceneObject> keyIcon;
    eng::Ref<eng::SceneObject> fireIcon;
    eng::Ref<eng::SceneObject> waterIcon;
    eng::Ref<eng::SceneObject> lifeIcon;
    eng::Ref<eng::SceneObject> energyIcon;
    eng::Ref<eng::SceneObject> psyIcon;
    eng::Ref<eng::SceneObject> fireCrossbowIcon;
    eng::Ref<eng::SceneObject> waterCrossbowIcon;
    eng::Ref<eng::SceneObject> lifeCrossbowIcon;
    eng::Ref<eng::SceneObject> energyCrossbowIcon;
    eng::Ref<eng::SceneObject> psyCrossbowIcon;
    eng::Ref<eng::SceneObject> brickIcon;

    static constexpr eng::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr eng::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    // Finds the heart display, makes the icons (hidden), labels the toggles, writes the coin count and hides
    // the revival window. Runs after the catalogue (the canvas and icon templates) and the room sequence.
    void Init() override;
    // The countdown, then the score line.
    void UpdateAll();
    // The whole seconds of `t` (truncated), green while time was just added, red at the critical time + 1
    // or less, else white; scaled to the fraction of the second left, so each number shrinks away (in the
    // tutorial, where it never runs, at full size).
    void UpdateCountdown(float t);
    // "score: " and the run's score.
    void UpdateScore();
    void SetCountdownColor(eng::Color col);
    // The run's coins (not the saved total), less those still flying to the counter.
    void UpdateCoinBlance();
    // A coin picked up at `at` (in the world) flies to the counter, which counts it when it lands; call it
    // before the coin is counted.
    void ShowCoinPickup(eng::Vec3 at);
    // "Sound: Off" while the persistent mute setting is on, else "Sound: On".
    void UpdateMuteButton();
    // "Joystick: On" while the persistent joystick setting is on, else "Joystick: Off".
    void UpdateJoystickButton();
    void SetPauseScreen(bool input);
    // Shows (true) or hides the game-over screen, with the final score and the new-high-score caption when
    // the run beats the saved high score (asked before the run is credited); the countdown, hearts and score
    // line hide while it shows. Nothing in the tutorial.
    void UpdateGameOverScreen(bool input);
    void ResetManager() { UpdateGameOverScreen(false); }
    void SetRevivalWindow(bool input);
    void CloseRevivalWindow() { SetRevivalWindow(false); }
    // Shows or hides the icon of an item kind; kinds without an icon (hourglasses, the other bombs, the egg,
    // the diamond) are ignored.
    void SetIcon(AssetManager::ItemIDs id, bool input);
    // Shows or hides one icon, if it was made.
    void SetActive(eng::Ref<eng::SceneObject>& icon, bool input);
    // The icon field of an item kind; nullptr for kinds without one.
    [[nodiscard]] eng::Ref<eng::SceneObject>* IconOf(AssetManager::ItemIDs id);

  protected:
    // Each frame unless paused: UpdateAll.
    void OnFrame() override;

  private:
    static void SetLabel(eng::SceneObject* button, const char* text);
    std::string buffer_;  // reused by the per-frame texts
};

}  // namespace game
