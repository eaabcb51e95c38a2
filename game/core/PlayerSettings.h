#pragma once

#include <string>

namespace eng {
class Storage;
}  // namespace eng

namespace game {

// The player's own choices about how the game feels, kept in a small text file beside the save file
// ("settings.txt"; the save file's record stays as it is). One "name=value" line per setting:
//
//   reduceMotion=0      1: no screen shake, and hurt flashes show steady instead of blinking
//   vibration=1         0: no short vibration on a hit (where the device can vibrate)
//
// Blank lines and lines starting with '#' are skipped. A file that cannot be read as this (an unknown name,
// a value other than 0 or 1, a line without '=') gives the defaults, with one line on stderr naming the file
// and the line; a missing file gives the defaults silently. Nothing here ever stops the game.
struct PlayerSettings {
    static constexpr const char* kFile = "settings.txt";

    bool reduceMotion = false;
    bool vibration = true;

    // The settings in `text`; on a fault the defaults and, in `error`, "line N: what".
    static PlayerSettings Parse(const std::string& text, std::string* error);
    [[nodiscard]] std::string Text() const;

    // Reads the file from `storage` (nullptr: the defaults), saying on stderr why a bad one was not used (once:
    // the same complaint is not repeated until a good file has been read).
    static PlayerSettings Load(const eng::Storage* storage);
    // Writes the file; false when it could not be written (the storage reports why).
    static bool Save(eng::Storage* storage, const PlayerSettings& settings);
    // Puts the settings into effect in the components that read them.
    static void Apply(const PlayerSettings& settings);
    // The settings last put into effect (the defaults before any).
    static const PlayerSettings& Current();
};

}  // namespace game
