#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/SaveManager.h"
#include "game/core/Singleton.h"
#include "game/core/TransitionManager.h"
#include "game/score/AdManager.h"
#include "game/score/Referee.h"

namespace game {

eng::Ref<GameManager> GameManager::gm;

const char* GameManager::SceneName(SceneIDs id) {
    switch (id) {
        case Game:
            return "GameScene";
        case Home:
            return "Homescreen";
        case Tutorial:
            return "Tutorial";
    }
    return "";
}

void GameManager::OnCreate() {
    ClaimInstance(gm, *this);
    world().DontDestroyOnLoad(object());
    gm->Init();
    eng::Random::Seed(world().TickCount());
}

void GameManager::Init() {
    Load();
    GetAllComponents();
    InitAllComponents();
}

void GameManager::Load() {
    // When neither the save file nor its backup holds a readable record, a running game keeps the values it
    // has, so a damaged file never wipes its progress; at the first start (no values yet) the default record
    // applies, as on a fresh install.
    if (const auto data = SaveManager::LoadData()) {
        GetValues(*data);
    } else if (bought.empty()) {
        GetValues(SaveData(nSkins));
    }
}

void GameManager::GetValues(const SaveData& data) {
    HiScore = data.Highscore;
    Coins = data.Coins;
    tutorial = data.tutorial;
    mute = data.mute;
    joystick = data.joystick;
    bought.assign(static_cast<size_t>(nSkins > 0 ? nSkins : 0), false);
    for (size_t i = 0; i < bought.size() && i < data.OwningSkin.size(); ++i)
        bought[i] = data.OwningSkin[i];
    // A file written by another tool may disown the first skin or choose a skin outside the known ones or
    // one that is not owned. The first skin is owned from the start and stays owned, and the choice falls
    // back to it, so the player summoned from the choice always exists and is always owned.
    if (!bought.empty()) bought[0] = true;
    const int nKnown = std::min<int>(static_cast<int>(AssetManager::SkinIDs::nIDs), bought.size());
    const bool usable = data.iterator >= 0 && data.iterator < nKnown && bought[data.iterator];
    skin = static_cast<AssetManager::SkinIDs>(usable ? data.iterator : 0);
}

void GameManager::Save() {
    SaveManager::SaveData();
}

void GameManager::GetAllComponents() {
    ads = object().GetComponent<AdManager>();
    reff = object().GetComponent<Referee>();
}

void GameManager::InitAllComponents() {
    if (ads) ads->Init();
    if (reff) reff->SetRevived(false);
}

void GameManager::LoadScene(SceneIDs id) {
    SaveManager::SaveData();
    switch (id) {
        case Game:
            if (tutorial) {
                world().LoadScene(SceneName(Game));
            } else {
                StartTutorial();
            }
            break;
        case Home:
        case Tutorial:
            world().LoadScene(SceneName(id));
            break;
    }
}

void GameManager::StartGame() {
    LoadScene(Game);
}

void GameManager::Homescreen() {
    LoadScene(Home);
}

void GameManager::StartTutorial() {
    joystick = true;
    LoadScene(Tutorial);
}

void GameManager::LoadSceneCR(SceneIDs id) {
    world().StartRoutine(
        *this,
        eng::Routine().Do([this] { Transition(); }).Wait(kTransitionWait).Do([this, id] { LoadScene(id); }));
}

void GameManager::LoadSceneWithTransition(SceneIDs id) {
    LoadSceneCR(id);
}

void GameManager::StartGameWithTransition() {
    LoadSceneCR(Game);
}

void GameManager::StartTutorialWithTransition() {
    joystick = true;
    LoadSceneCR(Tutorial);
}

void GameManager::Transition() {
    if (TransitionManager::tm) TransitionManager::tm->ActivateRandom();
}

void GameManager::RegisterScore(int input) {
    if (input > HiScore) HiScore = input;
}

void RegisterGameManager(eng::Registry& registry) {
    registry.Register<GameManager>("GameManager")
        .Field("nSkins", &GameManager::nSkins, 13)
        .Field("autoaim", &GameManager::autoaim, true)
        .Op("StartGame", &GameManager::StartGame)
        .Op("Homescreen", &GameManager::Homescreen)
        .Op("StartTutorial", &GameManager::StartTutorial)
        .Op("StartGameWithTransition", &GameManager::StartGameWithTransition)
        .Op("StartTutorialWithTransition", &GameManager::StartTutorialWithTransition)
        .Op("Save", &GameManager::Save)
        .Op("Load", &GameManager::Load);
}

}  // namespace game
