#pragma once

#include <cstddef>
#include <optional>

#include "game/core/SaveData.h"

namespace eng {
class Storage;
}

namespace game {

// Reads and writes the save file, "sav.sav" in the persistent data folder (the storage of the persistent
// manager's world). Each write replaces the file atomically and keeps the previous readable file as
// "sav.sav.bak"; a read falls back to that backup when the file is damaged.
class SaveManager {
  public:
    SaveManager() = delete;

    static constexpr const char* kFileName = "sav.sav";
    // Save files are a few hundred bytes; anything beyond this is not one.
    static constexpr size_t kMaxFileBytes = size_t{64} << 10;

    // Writes the persistent manager's current values. False when nothing could be written (no manager, no
    // storage, or the write failed); the file on disk is then unchanged.
    static bool SaveData();
    // The saved record: the file's, else the backup's when the file is damaged or holds another record; the
    // default record when neither file exists. Empty when files exist but none holds a readable record. Once
    // the persistent manager has saved, its values are the newest progress: the result is empty (the manager
    // keeps its values) when its last save failed or the file it wrote is no longer readable. Empty as well
    // when the manager's world has no storage. Before it has saved, files that hold no readable record when
    // neither does are moved aside ("sav.sav.damaged-DATE-TIME", see Storage::KeepAside), never to be
    // written over.
    static std::optional<game::SaveData> LoadData();

    // The same on a given storage.
    static bool SaveData(eng::Storage& storage, const game::SaveData& record);
    static std::optional<game::SaveData> LoadData(const eng::Storage& storage, int nSkins);

    // The number of save files written since start (tests and the headless summary read it).
    static int saveCount();
};

}  // namespace game
