#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenNotice.h"

namespace eng {
class Audio;
class GameLoop;
class Host;
class Input;
class Platform;
class ReplayPlayer;
class ReplayRecorder;
class TextSink;
class Storage;
class TestAdService;
class TouchScript;
class World;
}  // namespace eng

namespace bot {
class Bot;
class SoakWatch;
}  // namespace bot

namespace app {

// The running game, shared by the desktop and the browser main loops: the platform (window or off-screen
// canvas), audio, saved data, the world with every engine and game component, and the frame step.
//
// A main loop calls Start() once, then Tick() until done(), then Finish(). Nothing here blocks, so the
// browser can call Tick() from its animation-frame callback.
class App {
  public:
    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs after every successful write to the persistent data folder (the browser copies the folder to
    // IndexedDB then). Set before Start: the first scene may already save.
    void SetAfterStorageWrite(std::function<void()> hook) { afterStorageWrite_ = std::move(hook); }
    // With such a hook, whether the copy it made took: a refused copy (the browser's storage full or
    // switched off) shows the "Progress is not being saved" notice until a later copy takes.
    void ReportStorageCopy(bool ok, const std::string& reason) { ok ? SaveWorked() : SaveFailed(reason); }
    // The "Progress is not being saved" notice shows.
    [[nodiscard]] bool saveFailing() const { return saveFailing_; }

    // The asset folder a run without --assets reads: assets/ beside the executable (the build tree), else
    // the installed data folder relative to it (../share/runedash/assets); the browser's packaged /assets.
    // The installed path when neither exists, for the message.
    [[nodiscard]] static std::string BuiltInAssetFolder();
    // The player's persistent data folder (the platform's preferences folder for the game, created if
    // missing), without a trailing '/'. Throws std::runtime_error when the platform has none.
    [[nodiscard]] static std::string PlayerSaveFolder();
    // The scene names in `assetRoot`/scenes (NAME.json), sorted; empty when the folder cannot be read.
    [[nodiscard]] static std::vector<std::string> SceneNames(const std::string& assetRoot);

    // Checks that the screenshot files asked for can be written, then opens the platform and audio, builds
    // the world, loads sprites, templates and the first scene (or Options::scene). Throws eng::DataError for
    // bad data (the message names the file and the place) and std::runtime_error when the platform cannot
    // start.
    void Start();

    // One frame timed by the clock (the options' fixed frame time, else real time); see eng::GameLoop::Tick.
    // Throws eng::DataError when a scene the game asks for is bad.
    void Tick();

    // The page is hidden (browser tab switched, phone screen off): pause like a lost focus, and resume.
    void SetHidden(bool hidden);
    [[nodiscard]] bool paused() const;
    // The window was closed or the options' frame count has run.
    [[nodiscard]] bool done() const;
    // Writes the final screenshot when one was asked for, and the end of a recording. A checked replay that
    // played to its end throws eng::ReplayMismatch here when the final line is not the recorded one. Call
    // once after the last frame.
    void Finish();

    // Records the session into memory instead of a file (the browser); call before Start.
    void RecordInMemory() { recordInMemory_ = true; }
    [[nodiscard]] bool recording() const { return recorder_ != nullptr; }
    // Ends the recording with the summary line and stops it; the game plays on. Returns the replay text of a
    // recording in memory (empty for one written to a file, or when nothing was recorded).
    std::string StopRecording();
    // "runedash: scene Tutorial (from Homescreen), 120 frames, 2.0 s game time, player at (1.50, -2.00)",
    // then the bot's and the soak watch's counters when they run.
    [[nodiscard]] std::string Summary() const;
    // The summary without the bot's and the soak watch's counters: the game's part, which a replay ends
    // with and checks (a replay plays the bot's recorded touches without the bot).
    [[nodiscard]] std::string GameSummary() const;
    // Where the object tagged "Player" is, when the scene has one (with `activeOnly`, one that is active in
    // the hierarchy).
    [[nodiscard]] std::optional<eng::Vec3> PlayerPosition(bool activeOnly = false) const;

    [[nodiscard]] eng::World& world();
    [[nodiscard]] eng::Input& input();
    [[nodiscard]] eng::Storage* storage();
    [[nodiscard]] eng::Audio& audio();
    [[nodiscard]] eng::Platform& platform();
    [[nodiscard]] eng::TestAdService& ads();
    [[nodiscard]] eng::GameLoop& loop() { return *loop_; }
    [[nodiscard]] long long framesRun() const;

    // Shows a test advert of `placement` now, initialising the advert service for it when the game has not
    // (--show-ad, the browser test). Its results come in advertResults() and the summary.
    void ShowTestAdvert(const std::string& placement);
    // "rewardedVideo Skipped" for each advert result so far, in order.
    [[nodiscard]] const std::vector<std::string>& advertResults() const;

    // The bot playing this session (--bot), or null.
    [[nodiscard]] const bot::Bot* bot() const { return bot_.get(); }
    // Why a bot run failed (a stuck game, broken pools, memory growth); empty otherwise.
    [[nodiscard]] std::string failure() const;

    // Shown while saved progress cannot be written, and for a few seconds after a damaged save file was kept
    // aside.
    [[nodiscard]] const eng::ScreenNotice& saveNotice() const { return saveNotice_; }

  private:
    void WriteScreenshot(const std::string& path);
    // Tells the player, once per run of failures, that progress is not being saved (a line on stderr and the
    // notice on screen), and takes the notice away once a write succeeds again; and, once, that a damaged
    // save file was kept aside.
    void WatchStorage();
    void SaveFailed(const std::string& reason);
    void SaveWorked();
    // Loads the plain scene of Options::room with the player at the room's entrance.
    void OpenRoomPreview();
    [[nodiscard]] std::string DefaultSaveFolder();
    [[nodiscard]] std::string MakeTempSaveFolder();
    // --replay: the replay's settings over the options, its files in a fresh save folder, the player.
    void LoadReplay();
    // --record (or RecordInMemory): the header from the seed, the options and the save as it is now.
    void BeginRecording(uint32_t seed);

    Options options_;
    std::string assetRoot_;
    std::string tempSaveFolder_;  // made for a headless run; removed at the end
    std::function<void()> afterStorageWrite_;
    eng::ScreenNotice saveNotice_;
    bool saveFailing_ = false;
    // A damaged save file kept aside is told once, on stderr and for a few seconds on screen.
    static constexpr const char* kDamagedNotice = "Your progress file was damaged; a copy was kept";
    static constexpr double kDamagedNoticeSeconds = 8.0;
    bool keptDamagedNotice_ = false;
    double damagedNoticeUntil_ = 0.0;

    class AdvertLog;
    std::unique_ptr<AdvertLog> advertLog_;
    // The services and the world; the loop and the script that use them go first.
    std::unique_ptr<eng::Host> host_;
    std::unique_ptr<eng::TouchScript> touchScript_;
    std::unique_ptr<eng::ReplayPlayer> player_;
    bool recordInMemory_ = false;
    std::unique_ptr<eng::TextSink> recordOut_;
    std::unique_ptr<eng::ReplayRecorder> recorder_;
    std::unique_ptr<eng::GameLoop> loop_;
    std::unique_ptr<bot::Bot> bot_;
    std::unique_ptr<bot::SoakWatch> soak_;
    bool started_ = false;
    std::string variantShown_;  // "variant 2 of 4 (Props B)" in a room preview with --variant
    bool screenShown_ = false;  // --show-screen has opened its screen
};

}  // namespace app
