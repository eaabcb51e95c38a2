#include "game/core/SaveManager.h"

#include <ctime>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/Storage.h"
#include "game/core/GameManager.h"

namespace game {
namespace {

int gSaveCount = 0;

// Whether the persistent manager's values are newer than its save file: after a save of them failed, or when
// the file it wrote has since been damaged. A re-read then keeps the values instead of going back to older
// progress on disk (the file, or a backup one save behind).
eng::Ref<GameManager> gSavedBy;
bool gLastSaveFailed = false;

eng::Storage* StorageOf(const GameManager& gm) {
    return gm.world().services().storage;
}

std::optional<game::SaveData> ReadRecord(const eng::Storage& storage, const std::string& name) {
    const auto bytes = storage.Read(name, SaveManager::kMaxFileBytes);
    if (!bytes) return std::nullopt;
    return game::SaveData::Decode(*bytes);
}

// Save files that exist but hold no readable record, when neither the file nor its backup does: each is
// moved aside under a name of its own ("sav.sav.damaged-20270104-061500"), so the next save, which has no
// good copy to keep, cannot write over the last copy of that progress.
void KeepDamagedAside(eng::Storage& storage) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "damaged-%Y%m%d-%H%M%S", &local);
    for (const std::string& name :
         {std::string(SaveManager::kFileName), eng::Storage::BackupName(SaveManager::kFileName)}) {
        if (storage.Exists(name)) storage.KeepAside(name, stamp);
    }
}

}  // namespace

bool SaveManager::SaveData() {
    if (!GameManager::gm) return false;
    eng::Storage* storage = StorageOf(*GameManager::gm);
    const bool saved = storage && SaveData(*storage, game::SaveData(*GameManager::gm));
    gSavedBy = GameManager::gm;
    gLastSaveFailed = !saved;
    return saved;
}

bool SaveManager::SaveData(eng::Storage& storage, const game::SaveData& record) {
    // The file being replaced becomes the backup only if it is a readable save: a damaged file never pushes
    // out the last good copy.
    const auto readable = [](const eng::Storage::Bytes& old) {
        return game::SaveData::Decode(old).has_value();
    };
    if (!storage.Write(kFileName, record.Encode(), readable)) return false;
    ++gSaveCount;
    return true;
}

std::optional<game::SaveData> SaveManager::LoadData() {
    if (!GameManager::gm) return game::SaveData();
    const int nSkins = GameManager::gm->nSkins;
    eng::Storage* storage = StorageOf(*GameManager::gm);
    // Without a persistent folder there is nothing to read: the manager keeps the values it has (the
    // fresh-install record at the first start).
    if (!storage) return std::nullopt;
    if (gSavedBy == GameManager::gm) {
        if (gLastSaveFailed) return std::nullopt;
        return ReadRecord(*storage, kFileName);
    }
    auto record = LoadData(*storage, nSkins);
    if (!record) KeepDamagedAside(*storage);
    return record;
}

std::optional<game::SaveData> SaveManager::LoadData(const eng::Storage& storage, int nSkins) {
    const std::string backup = eng::Storage::BackupName(kFileName);
    if (auto record = ReadRecord(storage, kFileName)) return record;
    if (auto record = ReadRecord(storage, backup)) return record;
    if (!storage.Exists(kFileName) && !storage.Exists(backup)) return game::SaveData(nSkins);
    return std::nullopt;
}

int SaveManager::saveCount() {
    return gSaveCount;
}

}  // namespace game
