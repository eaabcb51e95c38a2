/*
 * Gathers the frames of sprite sheets into one list with a name lookup; LoadDirectory feeds each
 * file to AddSheet, and Find turns a "sheet/frame" name into an index or -1.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <filesystem>

namespace eng {

const SpriteLibrary* SpriteLibrary::forLoading_ = nullptr;

void SpriteLibrary::LoadDirectory(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing folder adds nothing and is not an error.
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sprite") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());  // a fixed order whatever the file system lists
    for (const fs::path& file : files)
        AddSheet(file.stem().string(), LoadSpriteSheet(file.string()));
}

void SpriteLibrary::AddSheet(const std::string& sheetName, SpriteSheet sheet) {
    for (SpriteSheet::Frame& frame : sheet.frames) {
        std::string name = sheetName + "/" + frame.name;
        if (auto it = byName_.find(name); it != byName_.end()) {
            // A repeated name replaces the frame in place, so indices already handed out by Find
            // stay valid.
            entries_[static_cast<size_t>(it->second)].frame = std::move(frame);
            continue;
        }
        // The size before the push is the new entry's index; name is copied here because the next
        // line moves it.
        byName_.emplace(name, static_cast<int>(entries_.size()));
        entries_.push_back({std::move(name), std::move(frame)});
    }
    ++generation_;
}

int SpriteLibrary::Find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

}  // namespace eng
