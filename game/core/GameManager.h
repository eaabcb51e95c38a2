#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Registry.h"
#include "game/core/SaveData.h"
#include "game/items/AssetManager.h"

namespace game {

class AdManager;
class Referee;

// The one component that lives for the whole process: the player's persistent values (loaded from and saved
// to the save file), the two advert components on its object, and every scene change.
class GameManager : public eng::Component {
  public:
    enum SceneIDs : int { Game, Home, Tutorial };

    // The one live persistent manager (empty before the first scene holding one loads).
    static eng::Ref<GameManager> gm;

    eng::Ref<AdManager> ads;
    eng::Ref<Referee> reff;
    int nSkins{};  // setting (defaults in the settings table, GameManager.cpp)
    int HiScore = 0;
    int Coins = 0;
    bool tutorial = false;
    std::vector<bool> bought;
    bool mute = false;
    bool joystick = true;
    bool autoaim{};  // setting
    bool revived = false;
    AssetManager::SkinIDs skin = AssetManager::SkinIDs::Norbert;

    // Scene file names by SceneIDs.
    static const char* SceneName(SceneIDs id);

    void Init();
    // Copies a read record into the fields. The owned skins are padded with false or cut to nSkins; the first
    // skin is always owned, and a chosen skin that is unknown or not owned gives way to it.
    void GetValues(const SaveData& data);
    void Load();
    void Save();
    void GetAllComponents();
    void InitAllComponents();

    // Saves, then loads a scene at the end of this frame. A game start while the tutorial is not done goes to
    // the tutorial instead (saving a second time).
    void LoadScene(SceneIDs id);
    void StartGame();
    void Homescreen();
    void StartTutorial();
    // Shows a transition, waits 1.3 s, then LoadScene. Runs on this manager, so it survives the scene change.
    void LoadSceneCR(SceneIDs id);
    void LoadSceneWithTransition(SceneIDs id);
    void StartGameWithTransition();
    void StartTutorialWithTransition();
    void Transition();

    void SetHiScore(int value) { HiScore = value; }
    void SetCoins(int value) { Coins = value; }
    void SetSkin(AssetManager::SkinIDs value) { skin = value; }
    void Mute(bool value) { mute = value; }
    void RegisterScore(int input);
    void AddCoins(int input) { Coins += input; }

    static constexpr float kTransitionWait = 1.3f;

  protected:
    void OnCreate() override;
};

void RegisterGameManager(eng::Registry& registry);

}  // namespace game

template <>
struct eng::EnumNames<game::GameManager::SceneIDs> {
    static constexpr const char* names[] = {"Game", "Home", "Tutorial"};
};
