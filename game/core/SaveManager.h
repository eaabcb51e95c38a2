#pragma once

#include <optional>
#include <string>

#include "game/core/SaveData.h"

namespace game {

// Reads and writes the save file, "sav.sav" in the persistent data folder.
class SaveManager {
public:
    SaveManager() = delete;

    // Writes the persistent manager's current values.
    static void SaveData();
    // The saved record; the default record when there is no file. Empty when the file holds no readable
    // record.
    static std::optional<game::SaveData> LoadData();

    // The number of saves since start (tests and the headless summary read it).
    static int saveCount();
};

}  // namespace game
