/*
 * Tests the AudioSource component inside a real World wired to a real Audio mixer, without opening
 * a sound device. Scenes are built as JSON in memory, and the tests compare what the source
 * reports with the number of voices the mixer counts. Sound time passes only when a test calls
 * Mix, so results do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DataError.h"
#include "engine/core/World.h"

namespace eng {
namespace {

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterEngineComponents(world.registry());
        world.SetAssetRoot(RUNEDASH_ASSET_DIR);
        audio.SetClipFolder(std::string(RUNEDASH_ASSET_DIR) + "/music");
        // Samples are interleaved stereo, so 2000 of them make a clip of 1000 frames.
        audio.AddClip("beep", std::vector<float>(2000, 0.1f));
        world.services().audio = &audio;
    }

    // A scene holding one object "Music" with an AudioSource of the given settings.
    void Load(const eng::Json& settings, bool active = true) {
        eng::Json source = settings;
        source["type"] = "AudioSource";
        const eng::Json scene = {
            {"objects", {{{"name", "Music"}, {"active", active}, {"components", {source}}}}}};
        // Nothing is read from disk under this name; it is the label that error messages begin
        // with.
        world.LoadSceneFromJson(scene, "music.json", "Music");
    }
    AudioSource& Source() { return *world.Find("Music")->GetComponent<AudioSource>(); }

    // Returns the message of the DataError, or an empty string when the scene loads, which then
    // fails the callers' checks.
    std::string LoadError(const eng::Json& settings) {
        try {
            Load(settings);
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    }

    // Declared before the world so that it is destroyed after it: the world's services hold a
    // pointer to it.
    Audio audio;
    World world;
};

TEST_F(AudioSourceTest, PlaysWhileEnabledAndStopsWhenDisabled) {
    Load({{"clip", "beep"}, {"volume", 0.5}});
    AudioSource& music = Source();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(audio.playingCount(), 1);

    // The mute switch: a disabled source is silent, enabling it plays again.
    music.SetEnabled(false);
    EXPECT_FALSE(music.isPlaying());
    // No Mix call comes in between, so the count has to drop on disabling, not once a fade has
    // been mixed.
    EXPECT_EQ(audio.playingCount(), 0);
    music.SetEnabled(true);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(audio.playingCount(), 1);

    // Deactivating the object stops it too; so does destroying it.
    world.Find("Music")->SetActive(false);
    EXPECT_EQ(audio.playingCount(), 0);
    world.Find("Music")->SetActive(true);
    EXPECT_EQ(audio.playingCount(), 1);
    world.Destroy(*world.Find("Music"));
    // The count is read only after a frame, so the test does not require Destroy to act at once.
    world.RunFrame(0.02f);
    EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(AudioSourceTest, StartsOnlyWhenAskedWithoutPlayOnAwake) {
    Load({{"clip", "beep"}, {"playOnAwake", false}, {"loop", false}});
    AudioSource& sfx = Source();
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_TRUE(world.CallOperation(sfx, "Play"));
    EXPECT_TRUE(sfx.isPlaying());
    // Play again restarts rather than adding a second voice.
    sfx.Play();
    EXPECT_EQ(audio.playingCount(), 1);
    // A clip that does not loop ends on its own.
    std::vector<float> out(4000);
    // Mixes 2000 frames (4000 samples), twice the length of the clip, so a voice that does not
    // loop must have ended.
    audio.Mix(out.data(), 2000);
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_TRUE(world.CallOperation(sfx, "Stop"));
}

TEST_F(AudioSourceTest, InactiveAtLoadStaysSilentUntilActivated) {
    Load({{"clip", "beep"}}, false);
    EXPECT_EQ(audio.playingCount(), 0);
    world.Find("Music")->SetActive(true);
    EXPECT_EQ(audio.playingCount(), 1);
}

TEST_F(AudioSourceTest, SceneLoadStopsTheOldScenesMusic) {
    Load({{"clip", "beep"}});
    // The new scene is empty, so a voice still counted could only be the old one's.
    world.LoadSceneFromJson({{"objects", eng::Json::MakeArray()}}, "empty.json", "Empty");
    EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(AudioSourceTest, BadSettingsNameTheFileAndPlace) {
    struct Case {
        eng::Json settings;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{"clip", "nothing"}}, "music.json: /objects/0/components/0/clip: unknown clip \"nothing\""},
        {{{"clip", "../music/theme"}},
         "music.json: /objects/0/components/0/clip: clip \"../music/theme\" is not"},
        {{{"clip", 3}}, "music.json: /objects/0/components/0/clip:"},
        {{{"volume", 1.5}}, "music.json: /objects/0/components/0/volume: volume must be between 0 and 1"},
        {{{"loop", "yes"}}, "music.json: /objects/0/components/0/loop:"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadError(c.settings);
        // rfind from position 0 matches only at the start, so each case gives just the beginning
        // of its message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << eng::WriteJson(c.settings) << "\n  gave: " << error;
    }
}

TEST_F(AudioSourceTest, WithoutAnAudioServiceTheStateIsKept) {
    world.services().audio = nullptr;
    EXPECT_NE(LoadError({{"clip", "nothing"}}).find("unknown clip \"nothing\""), std::string::npos);
    // Uses "theme" from the music folder because "beep" exists only in the detached mixer.
    Load({{"clip", "theme"}});
    AudioSource& music = Source();
    EXPECT_TRUE(music.isPlaying());
    music.SetEnabled(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(audio.playingCount(), 0);
}

}  // namespace
}  // namespace eng
