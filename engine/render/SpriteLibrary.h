#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/PixelArt.h"

namespace eng {

// Every sprite frame of the game by its "file/frame" name ("norbert/down_0" is frame "down_0" of
// sprites/norbert.sprite). Pure data: the renderer turns the frames into textures.
class SpriteLibrary {
  public:
    struct Entry {
        std::string name;  // "file/frame"
        SpriteSheet::Frame frame;
    };

    // Reads every .sprite file of the folder (a missing folder holds no sprites). Throws DataError naming
    // the file for a bad one.
    void LoadDirectory(const std::string& folder);
    // Adds the frames of one sheet under "sheetName/frame"; a frame of the same name is replaced.
    void AddSheet(const std::string& sheetName, SpriteSheet sheet);

    // Index of a frame for Get(), or -1 when there is none of that name.
    [[nodiscard]] int Find(const std::string& name) const;
    [[nodiscard]] const Entry& Get(int index) const { return entries_[static_cast<size_t>(index)]; }
    [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }
    // Bumped whenever frames are added, so that cached indices can be checked.
    [[nodiscard]] int generation() const { return generation_; }

    // The library scene and template loading checks sprite names against (the one the running renderer
    // holds); nullptr when none is set, and then names are not checked at load.
    static const SpriteLibrary* ForLoading() { return forLoading_; }
    static void SetForLoading(const SpriteLibrary* library) { forLoading_ = library; }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, int> byName_;
    int generation_ = 0;
    static const SpriteLibrary* forLoading_;
};

// A sprite frame name ("file/frame") that remembers where it was found in a library, so that drawing does
// not look it up every frame. A new name, a different library or one that gained frames since is searched
// again. Room for kReservedLength characters is kept from the start, so that an animator switching to a
// longer frame name in play ("dummy/right_attack" after "dummy/down_0") does not allocate.
class SpriteName {
  public:
    static constexpr size_t kReservedLength = 47;

    SpriteName() { name_.reserve(kReservedLength); }
    [[nodiscard]] const std::string& name() const { return name_; }
    void Set(const std::string& name) {
        if (name == name_) return;
        name_ = name;
        library_ = nullptr;
    }
    // The index of the name in `library` (see SpriteLibrary::Find); -1 when the name is empty or unknown.
    [[nodiscard]] int Find(const SpriteLibrary& library) const {
        if (name_.empty()) return -1;
        if (library_ != &library || generation_ != library.generation()) {
            index_ = library.Find(name_);
            generation_ = library.generation();
            library_ = &library;
        }
        return index_;
    }

  private:
    std::string name_;
    mutable int index_ = -1;
    mutable int generation_ = -1;
    mutable const SpriteLibrary* library_ = nullptr;
};

}  // namespace eng
