#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// What the command line asks for. See Usage() for the meaning of each option.
struct Options {
    bool headless = false;
    // Frames to run before exiting; 0 runs until the window closes (headless runs default to 120).
    int frames = 0;
    // Fixed frame time in seconds; empty measures real time (headless runs default to 1/60).
    std::optional<float> frameTime;
    std::optional<uint32_t> seed;
    std::string screenshot;  // PNG written after the last frame
    int screenshotEvery = 0;
    std::string screenshotPrefix;  // PREFIX00060.png every `screenshotEvery` frames
    std::string touchScript;
    std::string record;        // write the session to this replay file
    std::string replay;        // play this replay file instead of the player's input
    bool replayCheck = false;  // compare the replay's recorded state as it plays
    std::string scene;         // empty: the game's first scene
    std::string room;          // a room map (.tmj) to preview in a plain scene instead of a scene
    int roomVariant = -1;      // with room: the variant combination to show (-1: one drawn at random)
    bool wholeRoom = false;    // with room: a still camera that sees the whole room
    std::string showScreen;    // pause, gameover or revival: opened half a second into the scene
    std::string assets;        // empty: the built-in asset folder
    std::string saveDir;       // empty: the user's data folder (a fresh temporary one for headless runs)
    // Window size in screen coordinates, or the headless canvas in pixels (portrait 9:16 by default).
    int width = 540;
    int height = 960;
    bool traceUi = false;
    // The test advert service's modes by placement id ("rewardedVideo" -> "Fail"), over the scene's.
    std::vector<std::pair<std::string, std::string>> adModes;
    std::string showAd;     // a placement whose test advert shows from the first frame
    bool bot = false;       // the bot plays (app/bot/)
    bool soak = false;      // with the bot: pool invariants every frame, memory kept flat
    bool botRooms = false;  // with the bot: a line for each room cleared
    // `runedash save show [FILE]` and `runedash save reset`: a save-file command instead of a run.
    enum class SaveCommand { None, Show, Reset };
    SaveCommand saveCommand = SaveCommand::None;
    std::string saveFile;  // save show: the file to show (empty: the player's own)
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

// Reads argv (without argv[0]). Unknown options, missing or bad values give an error naming the problem.
ParseResult ParseOptions(int argc, const char* const* argv);
// The usage text, for --help and for errors.
std::string Usage();
// Frames a run may ask for with --frames.
inline constexpr long long kMaxFrames = 100000000;

}  // namespace app
