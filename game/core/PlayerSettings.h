#pragma once

#include <string>

namespace eng {
class Storage;
}  // namespace eng

namespace game {

// The player's own choices about how the game feels, kept in a small text file beside the save file
// ("settings.txt"; the save file's record stays as it is). One "name=value" line per setting:
//
//   reduceMotion=0      1: no screen shake or flashes
//
// Blank lines and lines starting with '#' are skipped. A file that cannot be read as this (an unknown name,
// a value other than 0 or 1, a line without '=') gives the defaults, with one line on stderr naming the file
// and the line; a missing file gives the defaults silently. Nothing here ever stops the game.
struct PlayerSettings {
    static constexpr const char* kFile = "settings.txt";

    bool reduceMotion = false;

    // The settings in `text`; on a fault the defaults and, in `error`, "line N: what".
    static PlayerSettings Parse(const std::string& text, std::string* error);
    [[nodiscard]] std::string Text() const;

    // Reads the file from `storage` (nullptr: the defaults), saying on stderr why a bad one was not used.
    static PlayerSettings Load(const eng::Storage* storage);
    // Writes the file; false when it could not be written (the storage reports why).
    static bool Save(eng::Storage* storage, const PlayerSettings& settings);
    // Puts the settings into effect in the components that read them.
    static void Apply(const PlayerSettings& settings);
};

}  // namespace game
