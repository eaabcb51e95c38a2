#include "game/dungeon/LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/core/DataError.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"

namespace game {

namespace {

const std::vector<eng::Ref<LevelScript>> kNoRooms;

GameMaster& Hub() {
    return *GameMaster::master;
}

}  // namespace

bool LevelManager::Tutorial() const {
    return GameMaster::master && GameMaster::master->bTutorial;
}

void LevelManager::Fail(const std::string& message) const {
    throw eng::DataError("scene " + world().sceneName() + ": " + message);
}

void LevelManager::CheckDifficulty(const LevelScript& room) const {
    const int n = static_cast<int>(levels.size());
    if (room.iDifficulty < 0 || room.iDifficulty >= n) {
        Fail("room " + room.object().Path() + ": iDifficulty " + std::to_string(room.iDifficulty) +
             " is not a difficulty bucket (0 to " + std::to_string(n - 1) + ")");
    }
}

const std::vector<eng::Ref<LevelScript>>& LevelManager::Bucket(int difficulty) const {
    if (difficulty < 0 || difficulty >= static_cast<int>(levels.size())) return kNoRooms;
    return levels[static_cast<size_t>(difficulty)];
}

LevelScript* LevelManager::CurrentRoom() const {
    const auto& bucket = Bucket(CurrentDifficulty);
    if (CurrentLevel < 0 || CurrentLevel >= static_cast<int>(bucket.size())) return nullptr;
    return bucket[static_cast<size_t>(CurrentLevel)].get();
}

bool LevelManager::AnyRoomUpTo(int difficulty) const {
    for (int d = 0; d <= difficulty; ++d) {
        if (!Bucket(d).empty()) return true;
    }
    return false;
}

void LevelManager::Init() {
    std::vector<LevelScript*> rooms;
    world().FindAll(rooms);
    NLevels = static_cast<int>(rooms.size());
    levelBin.clear();
    levels.assign(static_cast<size_t>(std::max(Hub().stats->nDifficulties, 1)), {});
    // A scene without rooms (a test arena) has no sequence: nothing is entered, exits only score.
    if (NLevels == 0) return;
    if (Tutorial()) {
        // The walk goes by the authored ids, which must be 0 to n - 1, each once.
        std::vector<LevelScript*> byId(rooms.size(), nullptr);
        for (LevelScript* room : rooms) {
            if (room->id < 0 || room->id >= NLevels || byId[static_cast<size_t>(room->id)]) {
                Fail("room " + room->object().Path() + ": tutorial id " + std::to_string(room->id) +
                     " is not one of 0 to " + std::to_string(NLevels - 1) + " used once");
            }
            byId[static_cast<size_t>(room->id)] = room;
        }
        for (int i = 0; i < NLevels; ++i) {
            LevelScript& room = *byId[static_cast<size_t>(i)];
            room.DeactivateLevel();
            room.SetPosition(fLevelOffset * static_cast<float>(i));
            levels[0].emplace_back(&room);
        }
        CurrentLevel = 0;
        CurrentDifficulty = 0;
    } else {
        for (int k = 0; k < NLevels; ++k) {
            LevelScript& room = *rooms[static_cast<size_t>(k)];
            CheckDifficulty(room);
            room.DeactivateLevel();
            room.SetID(k);
            room.SetPosition(fLevelOffset * static_cast<float>(k));
            levels[static_cast<size_t>(room.iDifficulty)].emplace_back(&room);
        }
        CalcCurrentDifficulty();
        CalcCurrentLevel();
    }

    // The rooms are inactive now, so the organizers still active are the ones outside every room.
    std::vector<MarkedObjectOrganizer*> outside;
    world().FindAll(outside);
    mo.assign(outside.begin(), outside.end());
    NMo = static_cast<int>(mo.size());
    for (const eng::Ref<MarkedObjectOrganizer>& o : mo) {
        if (o) o->Init();
    }
    ActivateLevel();
}

void LevelManager::CalcCurrentDifficulty() {
    if (Tutorial() || NLevels == 0) {
        CurrentDifficulty = 0;
        return;
    }
    StatsManager& stats = *Hub().stats;
    const int top = static_cast<int>(levels.size()) - 1;
    const int d = std::clamp(stats.iDifficulty, 0, top);
    if (!AnyRoomUpTo(d)) {
        // Every room the difficulty allows has been played: the played ones come back, rather than the
        // difficulty being lowered past the easiest bucket. The run keeps its difficulty.
        RecycleBin();
        if (!AnyRoomUpTo(d)) {
            // The scene has no room this easy at all (a preview of one hard room): the easiest bucket that
            // holds one is drawn instead.
            for (CurrentDifficulty = d + 1; Bucket(CurrentDifficulty).empty(); ++CurrentDifficulty) {
            }
            return;
        }
    }
    if (Bucket(d).empty()) {
        // A lower bucket holds a room (checked above), so this never goes below 0.
        stats.iDifficulty = d - 1;
    }
    CurrentDifficulty = eng::Random::Range(0, std::clamp(stats.iDifficulty, 0, top) + 1);
}

void LevelManager::CalcCurrentLevel() {
    if (Tutorial()) {
        // The room just left is already out of bucket 0, so this skips the room that moved up into its place:
        // the walk enters the even ids and leaves the odd ones as the alternates a revival moves to.
        ++CurrentLevel;
        return;
    }
    if (NLevels == 0) return;
    // Ends: a room exists in a bucket up to the run's difficulty, and the run's difficulty only falls while
    // its own bucket is empty, so an occupied bucket stays in the draw.
    while (Bucket(CurrentDifficulty).empty())
        CalcCurrentDifficulty();
    const int n = static_cast<int>(Bucket(CurrentDifficulty).size());
    // The last position is never drawn, so after ResetLevel removes the current room its position still
    // holds a room.
    CurrentLevel = eng::Random::Range(0, n - 1);
}

void LevelManager::ActivateLevel() {
    LevelScript* room = CurrentRoom();
    if (!room) return;
    room->ActivateLevel();
    Hub().timer->SetTime(room->fTime);
    SetMos();
    PlayerToEntrance();
}

void LevelManager::DeactivateLevel() {
    GameMaster& hub = Hub();
    if (hub.pools) hub.pools->DeactivateAll();
    if (hub.targeter) hub.targeter->TargetPlayer();
    LevelScript* room = CurrentRoom();
    if (!room) return;
    room->DeactivateLevel();
    levelBin.emplace_back(room);
    auto& bucket = levels[static_cast<size_t>(CurrentDifficulty)];
    bucket.erase(bucket.begin() + CurrentLevel);
    if (static_cast<int>(levelBin.size()) >= NLevels) RecycleBin();
}

void LevelManager::EnterNextLevel() {
    GameMaster& hub = Hub();
    // The rooms of the walk still ahead once this one is left, counted before a bin that fills returns them
    // all (a single room; or after a revival has binned one more room than the walk does).
    const int remaining = static_cast<int>(Bucket(0).size()) - 1;
    DeactivateLevel();
    hub.stats->Score();
    CalcCurrentDifficulty();
    CalcCurrentLevel();
    // The walk ends once its position has passed the last room of bucket 0.
    if (Tutorial() && CurrentLevel > remaining - 1) {
        hub.EndTutorial();
    } else {
        ActivateLevel();
    }
    hub.stats->iKillCount = 0;
}

void LevelManager::ResetLevel() {
    GameMaster& hub = Hub();
    if (Tutorial() && CurrentLevel + 1 >= static_cast<int>(Bucket(0).size())) {
        // No alternate follows the current room of the walk (a tutorial of an odd number of rooms, dying in
        // its last): the room starts again in place rather than the walk ending without its last lesson.
        RestartLevel();
        return;
    }
    DeactivateLevel();
    if (!Tutorial()) {
        const int n = static_cast<int>(Bucket(CurrentDifficulty).size());
        if (n == 0) {
            CalcCurrentDifficulty();
            CalcCurrentLevel();
        } else if (CurrentLevel >= n) {
            CurrentLevel = eng::Random::Range(0, n - 1);
        }
    }
    // In the tutorial the room that moved up into the position is the alternate of the one just left.
    ActivateLevel();
    hub.stats->iKillCount = 0;
    if (hub.inventory) hub.inventory->LoseKey();
}

void LevelManager::LeaveInPlace() {
    GameMaster& hub = Hub();
    if (hub.pools) hub.pools->DeactivateAll();
    if (hub.targeter) hub.targeter->TargetPlayer();
    if (LevelScript* room = CurrentRoom()) room->DeactivateLevel();
}

void LevelManager::RestartLevel() {
    GameMaster& hub = Hub();
    LeaveInPlace();
    ActivateLevel();
    hub.stats->iKillCount = 0;
    if (hub.inventory) hub.inventory->LoseKey();
}

void LevelManager::PlayerToEntrance() {
    const LevelScript* room = CurrentRoom();
    eng::SceneObject* player = Hub().assets ? Hub().assets->player.get() : nullptr;
    if (!room || !player) return;
    const eng::SceneObject* entrance = room->entrance.get();
    player->SetPosition(entrance ? entrance->position() : room->object().position());
}

void LevelManager::RecycleBin() {
    for (const eng::Ref<LevelScript>& room : levelBin) {
        if (room) levels[static_cast<size_t>(room->iDifficulty)].push_back(room);
    }
    levelBin.clear();
}

void LevelManager::SetMos() {
    const LevelScript* room = CurrentRoom();
    if (!room) return;
    for (const eng::Ref<MarkedObjectOrganizer>& o : mo) {
        if (!o) continue;
        o->SetPosition(room->object());
        o->SpawnRandom();
    }
}

}  // namespace game
