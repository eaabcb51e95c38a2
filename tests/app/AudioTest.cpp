#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/DataError.h"

namespace eng {
namespace {

constexpr int kFadeFrames = static_cast<int>(Audio::kFadeSeconds * Audio::kSampleRate);

// A clip whose left channel counts frames (frame i is kTick * (i + 1)) and whose right channel is -1/2, so
// the mix shows which frame played at what level.
constexpr float kTick = 1e-5f;
std::vector<float> Ramp(int frames) {
    std::vector<float> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(kTick * static_cast<float>(i + 1));
        s.push_back(-0.5f);
    }
    return s;
}

std::vector<float> Mix(Audio& audio, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames), 99.0f);
    audio.Mix(out.data(), frames);
    return out;
}

TEST(AudioTest, VoicesFadeInLoopAndMix) {
    Audio audio;
    audio.AddClip("ramp", Ramp(1000));
    const Audio::VoiceId v = audio.Play("ramp", 0.5f, true);
    EXPECT_TRUE(audio.IsPlaying(v));

    auto out = Mix(audio, 2 * kFadeFrames);
    // Starts from silence, rises over the fade, then plays at its volume.
    EXPECT_LT(std::abs(out[1]), 0.5f * 0.5f * 0.05f);
    EXPECT_FLOAT_EQ(out[2 * (kFadeFrames + 10) + 1], -0.25f);
    EXPECT_FLOAT_EQ(out[2 * (kFadeFrames + 10)], 0.5f * kTick * (kFadeFrames + 11));

    // Past the end it starts over: frame 1000 of the voice is frame 0 of the clip.
    Mix(audio, 1000 - 2 * kFadeFrames);
    out = Mix(audio, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f * kTick);

    // A second voice adds to the first; the output never leaves -1..1.
    audio.AddClip("loud", std::vector<float>(200, 0.9f));
    audio.Play("loud", 1.0f, true);
    audio.Play("loud", 1.0f, true);
    out = Mix(audio, 2 * kFadeFrames);
    EXPECT_FLOAT_EQ(out.back(), 1.0f);
    EXPECT_EQ(audio.playingCount(), 3);
}

TEST(AudioTest, StopFadesOutAndEndedVoicesLeave) {
    Audio audio;
    audio.AddClip("ramp", Ramp(100000));
    audio.AddClip("short", Ramp(50));
    const Audio::VoiceId music = audio.Play("ramp", 1.0f, true);
    const Audio::VoiceId once = audio.Play("short", 1.0f, false);
    EXPECT_EQ(audio.oneShotsStarted(), 1);  // the looping music is not a one-shot
    Mix(audio, 2 * kFadeFrames);
    EXPECT_FALSE(audio.IsPlaying(once));  // played its 50 frames and left
    EXPECT_TRUE(audio.IsPlaying(music));

    audio.Stop(music);
    EXPECT_FALSE(audio.IsPlaying(music));  // stopped at once for the game...
    auto out = Mix(audio, 4);
    EXPECT_NE(out[1], 0.0f);  // ...while the sound fades instead of clicking
    out = Mix(audio, kFadeFrames + 4);
    EXPECT_EQ(out[out.size() - 1], 0.0f);
    EXPECT_EQ(audio.playingCount(), 0);
    audio.Stop(12345);  // unknown voices are ignored
}

TEST(AudioTest, PauseHoldsThePlaceAndResumeContinuesFromIt) {
    Audio audio;
    audio.AddClip("ramp", Ramp(100000));
    audio.Play("ramp", 1.0f, true);
    Mix(audio, 1000);  // frames 0..999 played

    audio.SetPaused(true);
    auto out = Mix(audio, kFadeFrames + 500);
    EXPECT_EQ(out[2 * (kFadeFrames + 100)], 0.0f);  // silent once faded out
    Mix(audio, 5000);                               // time passes; the voice does not move
    audio.SetPaused(false);
    out = Mix(audio, kFadeFrames + 1);
    // It went on from where the fade reached silence (the fade out and the fade in each play kFadeFrames),
    // not from where it would be had it played on.
    const float frame = out[2 * kFadeFrames] / kTick;
    EXPECT_NEAR(frame, 1000 + 2 * kFadeFrames, 3.0f);
    EXPECT_FALSE(audio.paused());
}

TEST(AudioTest, ClipsComeFromTheMusicFolder) {
    Audio audio;
    audio.SetClipFolder(std::string(RUNEDASH_ASSET_DIR) + "/music");
    EXPECT_TRUE(audio.HasClip("theme"));
    EXPECT_FALSE(audio.HasClip("nothing"));
    EXPECT_FALSE(audio.HasClip("../music/theme"));
    audio.LoadClip("theme");
    EXPECT_GT(audio.ClipSeconds("theme"), 5.0);

    EXPECT_THROW(audio.LoadClip("../../etc/passwd"), DataError);
    try {
        audio.Play("nothing", 1.0f, true);
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("music/nothing.json"), std::string::npos) << e.what();
    }
}

TEST(AudioTest, DummyDriverPlaysWithoutASoundCard) {
    Audio audio;
    audio.AddClip("ramp", Ramp(1000));
    std::string error;
    ASSERT_TRUE(audio.Open("dummy", &error)) << error;
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.driver(), "dummy");
    const Audio::VoiceId v = audio.Play("ramp", 1.0f, true);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.SetPaused(true);
    audio.Close();
    EXPECT_FALSE(audio.isOpen());
}

}  // namespace
}  // namespace eng
