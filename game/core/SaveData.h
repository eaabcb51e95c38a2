#pragma once

#include <cstdint>
#include <optional>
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

    // The record of a fresh install: nothing earned, sound and joystick on, the first of `nSkins` skins owned
    // and chosen.
    explicit SaveData(int nSkins = 13);
    // A copy of the persistent manager's current values.
    explicit SaveData(const GameManager& gm);

    // The save file for this record: an MS-NRBF stream of the header, the library, the SaveData class record
    // with its seven members, the OwningSkin array and the message end.
    [[nodiscard]] std::vector<uint8_t> Encode() const;
    // The record a save file holds; empty when the bytes are not a well-formed stream (a damaged file) or its
    // root object is not a SaveData record with the seven members and their types. Members may come in any
    // order and unknown extra members are ignored; a null OwningSkin reads as no skins.
    [[nodiscard]] static std::optional<SaveData> Decode(const std::vector<uint8_t>& bytes);

    bool operator==(const SaveData& o) const {
        return Highscore == o.Highscore && Coins == o.Coins && iterator == o.iterator &&
               tutorial == o.tutorial && OwningSkin == o.OwningSkin && mute == o.mute &&
               joystick == o.joystick;
    }
};

}  // namespace game
