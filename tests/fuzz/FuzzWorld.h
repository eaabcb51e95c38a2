// The world the data and map fuzz targets build into: every engine and game component registered and the
// game's real templates loaded once, so fuzzed scenes and rooms meet the real classes and templates.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/core/World.h"
#include "game/Game.h"

namespace fuzz {

inline eng::World& SharedWorld() {
    static eng::World* world = [] {
        auto* w = new eng::World();
        eng::RegisterEngineComponents(w->registry());
        game::RegisterAll(w->registry());
        w->SetAssetRoot(RUNEDASH_ASSET_DIR);
        w->LoadTemplates();
        return w;
    }();
    return *world;
}

// A private folder for files a target must write (a map is read from disk with its tilesets beside it).
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "runedash-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

}  // namespace fuzz
