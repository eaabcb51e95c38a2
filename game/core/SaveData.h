#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class GameManager;

// The player's progress as it is kept in the save file: member order is the order in the file.
struct SaveData {
    int Highscore = 0;
    int Coins = 0;
    int iterator = 0;  // the chosen skin
    bool tutorial = false;
    std::vector<bool> OwningSkin;
    bool mute = false;
    bool joystick = true;
    // The file holds no skin array at all (a null, or none written), where the format's reference reader
    // leaves the array null. The game owns the same skins as with an empty array; only Describe tells them
    // apart.
    bool nullSkins = false;

    // The record of a fresh install: nothing earned, sound and joystick on, the first of `nSkins` skins owned
    // and chosen.
    explicit SaveData(int nSkins = 13);
    // A copy of the persistent manager's current values.
    explicit SaveData(const GameManager& gm);

    // The save file for this record: an MS-NRBF stream of the header, the library, the SaveData class record
    // with its seven members, the OwningSkin array (a null in its place for nullSkins) and the message end.
    [[nodiscard]] std::vector<uint8_t> Encode() const;
    // The record a save file holds, read as the format's reference reader (.NET's BinaryFormatter) reads it
    // into the game's class: the root must be a SaveData record of the game's assembly (any version);
    // members come in any order, unknown ones are skipped, missing ones read as 0 / false / no skins, and a
    // value of another primitive type lands by its low bytes. Empty when the bytes are not a well-formed
    // stream (a damaged file) or hold something else.
    [[nodiscard]] static std::optional<SaveData> Decode(const std::vector<uint8_t>& bytes);
    // The same; when there is no record, `why` says why in a few words ("not a save file: unexpected end of
    // data (reading stopped at byte 60)", "the stream holds a Settings record, not a SaveData").
    [[nodiscard]] static std::optional<SaveData> Decode(const std::vector<uint8_t>& bytes, std::string* why);

    // The seven values on one line: "Highscore=0 Coins=0 iterator=0 tutorial=false OwningSkin=1000000000000
    // mute=false joystick=true", one 0 or 1 per skin entry (nothing when there are none, "null" without an
    // array).
    [[nodiscard]] std::string Describe() const;

    bool operator==(const SaveData& o) const {
        return Highscore == o.Highscore && Coins == o.Coins && iterator == o.iterator &&
               tutorial == o.tutorial && OwningSkin == o.OwningSkin && mute == o.mute &&
               joystick == o.joystick && nullSkins == o.nullSkins;
    }
};

}  // namespace game
