/*
 * Sets up the managers of a game or tutorial scene and moves that scene between running, paused
 * and over. Creation looks the sibling managers up before initialising them, and the other methods
 * then work through those pointers. Beside the public pause flag, one private flag marks a pause
 * that has the pause screen open and another marks a finished run; together they decide what the
 * back gesture does. Scene changes are handed to GameManager and skipped when there is none.
 */
#include "game/core/GameMaster.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/core/Singleton.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/TimerManager.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TutManager.h"
#include "game/ui/UIManager.h"

namespace game {

eng::Ref<GameMaster> GameMaster::master;

void GameMaster::OnCreate() {
    ClaimInstance(master, *this);
    master->GetAllComponents();
    master->InitAllComponents();
}

void GameMaster::GetAllComponents() {
    const eng::SceneObject& o = object();
    levels = o.GetComponent<LevelManager>();
    ui = o.GetComponent<UIManager>();
    timer = o.GetComponent<TimerManager>();
    assets = o.GetComponent<AssetManager>();
    touchInput = o.GetComponent<TouchManager>();
    targeter = o.GetComponent<MonsterTargetManager>();
    stats = o.GetComponent<StatsManager>();
    pools = o.GetComponent<PoolManager>();
    inventory = o.GetComponent<InventoryManager>();
    sound = o.GetComponent<SoundManager>();
}

// The object must carry the seven managers called without a test here; only the tutorial's manager
// may be absent.
void GameMaster::InitAllComponents() {
    if (TutManager::instance) TutManager::instance->Init();
    assets->Init();
    levels->Init();
    ui->Init();
    timer->Init();
    pools->Init();
    touchInput->Init();
    sound->Init();
}

void GameMaster::GameOver() {
    // The tutorial has no run to end and shows no game-over screen: a death there gives the player the room
    // back with full hearts, so a tutorial never stays paused with nothing on screen.
    if (bTutorial) {
        // Returns before over_ is set, so the back gesture keeps working after a death in the
        // tutorial.
        RestartTutorialRoom();
        return;
    }
    gamePaused = true;
    over_ = true;
    touchInput->SetJoyStickActive(false);
    inventory->Trash();
    // Shown before the run's score is credited, so the new-high-score caption compares with the old value.
    ui->UpdateGameOverScreen(true);
    sound->PlaySound(SoundManager::GameOver);
    stats->GameOver();
    levels->RecycleBin();
    // Saved after the stats have credited the run, so that the file holds its result.
    SaveManager::SaveData();
}

void GameMaster::RestartTutorialRoom() {
    inventory->Trash();
    stats->GetRevived();
    levels->RestartLevel();
    ui->SetRevivalWindow(false);
    gamePaused = false;
}

// The load comes only after the transition's wait, and GameManager may still divert it to the
// tutorial.
void GameMaster::RestartGame() {
    if (GameManager::gm) GameManager::gm->LoadSceneCR(GameManager::Game);
}

void GameMaster::Home() {
    stats->GameOver();
    SaveManager::SaveData();
    if (GameManager::gm) GameManager::gm->LoadScene(GameManager::Home);
}

bool GameMaster::Paused() {
    return master && master->gamePaused;
}

bool GameMaster::PlayerMobile() const {
    return assets && assets->playerMotor && assets->playerMotor->mobile;
}

// A tie is no new high score: with HiScore 120, a run of 120 gives false and 121 gives true.
bool GameMaster::NewHigscore() const {
    return GameManager::gm && stats && GameManager::gm->HiScore < stats->iScore;
}

void GameMaster::PauseGame() {
    gamePaused = true;
    pauseScreenShown_ = true;
    ui->SetPauseScreen(true);
}

void GameMaster::EndPause() {
    gamePaused = false;
    pauseScreenShown_ = false;
    ui->SetPauseScreen(false);
}

void GameMaster::OnFrame() {
    if (world().input().backPressed()) Back();
}

void GameMaster::Back() {
    if (over_) return;
    // Handlers whose owner is gone are dropped first, so the list does not keep them.
    backHandlers_.erase(std::remove_if(backHandlers_.begin(), backHandlers_.end(),
                                       [](const BackHandler& h) { return !h.owner; }),
                        backHandlers_.end());
    for (auto it = backHandlers_.rbegin(); it != backHandlers_.rend(); ++it) {
        const eng::Component* owner = it->owner.get();
        // A handler that returns false passes the gesture on to the next older one.
        if (owner && owner->IsActive() && it->handler && it->handler()) return;
    }
    // A pause set without PauseGame matches neither branch: gamePaused is true but
    // pauseScreenShown_ is false, so it stays.
    if (pauseScreenShown_) {
        EndPause();
    } else if (!gamePaused) {
        PauseGame();
    }
}

// Replacing a handler keeps its place: if A registers, then B, then A again, B is still asked
// first.
void GameMaster::AddBackHandler(eng::Component& owner, std::function<bool()> handler) {
    for (BackHandler& h : backHandlers_) {
        if (h.owner.get() == &owner) {
            h.handler = std::move(handler);
            return;
        }
    }
    backHandlers_.push_back({eng::Ref<eng::Component>(&owner), std::move(handler)});
}

void GameMaster::EndTutorial() {
    // Must precede the restart, because GameManager::LoadScene tests this flag and would otherwise
    // open the tutorial again.
    if (GameManager::gm) GameManager::gm->tutorial = true;
    RestartGame();
}

void RegisterGameMaster(eng::Registry& registry) {
    registry.Register<GameMaster>("GameMaster")
        .Op("GameOver", &GameMaster::GameOver)
        .Op("RestartGame", &GameMaster::RestartGame)
        .Op("Home", &GameMaster::Home)
        .Op("PauseGame", &GameMaster::PauseGame)
        .Op("EndPause", &GameMaster::EndPause)
        .Op("Back", &GameMaster::Back)
        .Op("EndTutorial", &GameMaster::EndTutorial);
}

}  // namespace game
