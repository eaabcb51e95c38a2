#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Registry.h"

namespace game {

class AssetManager;
class InventoryManager;
class LevelManager;
class MonsterTargetManager;
class PoolManager;
class SoundManager;
class StatsManager;
class TimerManager;
class TouchManager;
class UIManager;

// The hub of the game and tutorial scenes: it sits on one object with the ten in-game managers, initialises
// them in a fixed order when the scene starts, carries the scene-wide flags and owns game over, restart,
// return home, pause and the end of the tutorial.
class GameMaster : public eng::Component {
  public:
    // The one live hub (empty while no game or tutorial scene is loaded).
    static eng::Ref<GameMaster> master;

    LevelManager* levels = nullptr;
    UIManager* ui = nullptr;
    TimerManager* timer = nullptr;
    AssetManager* assets = nullptr;
    TouchManager* touchInput = nullptr;
    MonsterTargetManager* targeter = nullptr;
    StatsManager* stats = nullptr;
    PoolManager* pools = nullptr;
    InventoryManager* inventory = nullptr;
    SoundManager* sound = nullptr;
    bool gamePaused = false;
    bool bTutorial = false;

    // Fills the ten manager fields from the sibling components, in field order.
    void GetAllComponents();
    // Initialises the managers in their fixed order (tutorial, assets, levels, ui, timer, pools, touch,
    // sound).
    void InitAllComponents();

    // The end of a run: paused, the joystick hidden, the slot emptied, the game-over screen shown, the run's
    // coins and score credited, the rooms recycled and the progress saved. In the tutorial the current room
    // starts again with full hearts instead (RestartTutorialRoom).
    void GameOver();
    // A death in the tutorial: the held item goes, three hearts again, the current room starts again from
    // its entrance (LevelManager::RestartLevel) and play resumes.
    void RestartTutorialRoom();
    void RestartGame();
    void Home();
    // Whether a live hub has the game paused: the test of every per-frame and per-physics-step update that
    // stands still while paused. False without a hub.
    [[nodiscard]] static bool Paused();
    [[nodiscard]] bool PlayerMobile() const;
    [[nodiscard]] bool NewHigscore() const;
    void PauseGame();
    void EndPause();
    void EndTutorial();

    // The back gesture (Escape, a phone's back; also bindable to a control). After game over it does nothing
    // (only a scene load leaves). Otherwise a screen open over the game that registered a handler takes it
    // first; then an open pause screen closes; a pause that no handler owns (the revival window) stays; and
    // a running game pauses.
    void Back();
    // A screen shown over the game (a tutorial note, the revival window) takes the back gesture before the
    // hub: `handler` returns true when it took it (closing the screen, or ignoring the gesture). Asked while
    // `owner` is active, the latest added first; adding for the same owner again replaces its handler.
    void AddBackHandler(eng::Component& owner, std::function<bool()> handler);
    [[nodiscard]] bool pauseScreenShown() const { return pauseScreenShown_; }
    [[nodiscard]] bool over() const { return over_; }

  protected:
    void OnCreate() override;
    // Every frame, paused or not: the back gesture of the frame goes to Back().
    void OnFrame() override;

  private:
    struct BackHandler {
        eng::Ref<eng::Component> owner;
        std::function<bool()> handler;
    };
    std::vector<BackHandler> backHandlers_;
    bool pauseScreenShown_ = false;
    bool over_ = false;
};

void RegisterGameMaster(eng::Registry& registry);

}  // namespace game
