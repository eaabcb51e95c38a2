#pragma once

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

    bool operator==(const SaveData& o) const {
        return Highscore == o.Highscore && Coins == o.Coins && iterator == o.iterator && tutorial == o.tutorial &&
               OwningSkin == o.OwningSkin && mute == o.mute && joystick == o.joystick;
    }
};

}  // namespace game
