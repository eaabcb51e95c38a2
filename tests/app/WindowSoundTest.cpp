// What the window build sends to the sound card, caught with SDL's disk audio driver (which writes the mixed
// output to a file in real time): the music from the start of a game run, sound effects over it as the
// player picks things up, and silence once the sound button on the pause screen is pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"

namespace {

constexpr int kRate = 44100;  // the output's frames per second (stereo, 32-bit float)

struct Window {
    double start;  // seconds into the output
    float rms;
    float peak;
};

// The output cut into quarter seconds.
std::vector<Window> Windows(const std::string& bytes) {
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    const size_t per = 2 * kRate / 4;
    std::vector<Window> out;
    for (size_t at = 0; at + per <= samples.size(); at += per) {
        double sum = 0.0;
        float peak = 0.0f;
        for (size_t i = at; i < at + per; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::fabs(samples[i]));
        }
        out.push_back(
            {static_cast<double>(at) / (2.0 * kRate), static_cast<float>(std::sqrt(sum / per)), peak});
    }
    return out;
}

TEST(WindowSoundTest, MusicAndPickupsReachTheOutputUntilTheSoundButtonMutesThem) {
    TempFolder folder;
    const RunResult run = Runedash(
        {"--scene", "GameScene", "--seed", "7", "--frames", "480", "--save-dir", folder / "save",
         "--touch-script", std::string(RUNEDASH_TEST_DIR) + "/app/fixtures/SoundRun.touch"},
        // A real window loads the graphics drivers, which keep a few allocations to the end of the process: under
        // the sanitizers their leak reports are not ours (the headless runs still check for leaks).
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk LSAN_OPTIONS=detect_leaks=0 SDL_DISKAUDIOFILE=" +
            Quote(folder / "out.raw"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Window> windows = Windows(ReadFile(folder / "out.raw"));
    ASSERT_GE(windows.size(), 28u) << "less than 7 s of output";

    // The music loop peaks at 0.15 at the scene's volume; a pickup's sound rises above it. The output runs in
    // real time from the moment the device opens, so the music is looked for from where it starts (a slow
    // machine, or a sanitizer build, takes a while to load the scene).
    auto start = std::find_if(windows.begin(), windows.end(), [](const Window& w) { return w.rms > 0.005f; });
    ASSERT_NE(start, windows.end()) << "no music at all";
    ASSERT_LT(start->start, 3.0) << "the music started late";
    float loudest = 0.0f;
    for (const Window& w : windows) {
        if (w.start < start->start || w.start > start->start + 4.0) continue;
        EXPECT_GT(w.rms, 0.005f) << "no music at " << w.start << " s";
        loudest = std::max(loudest, w.peak);
    }
    EXPECT_GT(loudest, 0.2f) << "no sound effect over the music while the player walks";

    // Muted at 5.6 s of the run: the last second and a half is silent.
    for (auto w = windows.end() - 6; w != windows.end(); ++w)
        EXPECT_LT(w->peak, 1e-4f) << "sound at " << w->start << " s, after the mute";
}

}  // namespace

namespace {

// Without a sound card (here: ALSA asked for a card that does not exist, as on a machine with none), the
// sound library's own complaints stay off stderr: the game's one notice is all a player sees there.
TEST(WindowSoundTest, WithoutASoundCardStderrHoldsOnlyTheGamesOwnLines) {
    TempFolder folder;
    const RunResult run = Runedash({"--frames", "20", "--save-dir", folder / "save"},
                                   "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa ALSA_CARD=NoSuchCard "
                                   "LSAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int notices = 0;
    size_t at = 0;
    while (at < run.err.size()) {
        const size_t end = std::min(run.err.find('\n', at), run.err.size());
        const std::string line = run.err.substr(at, end - at);
        EXPECT_EQ(line.rfind("runedash: ", 0), 0u) << "a line that is not the game's: " << line;
        if (line.find("without sound") != std::string::npos) ++notices;
        at = end + 1;
    }
    EXPECT_EQ(notices, 1) << run.err;
}

}  // namespace
