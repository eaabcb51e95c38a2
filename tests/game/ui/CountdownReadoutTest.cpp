#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/ui/CountdownReadout.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::SoundManager;

// The countdown's bar, tick and chime in the real game scene, with an audio service that is not opened but
// counts what each effect's source starts. The room's spawners are off, so nothing else makes a sound.
class CountdownReadoutTest : public GameTestWorld {
  protected:
    CountdownReadoutTest() {
        audio.SetClipFolder(std::string(RUNEDASH_ASSET_DIR) + "/music");
        world.services().audio = &audio;
        LoadGameSceneWithoutSpawners();
        std::vector<game::CountdownReadout*> readouts;
        world.FindAll(readouts, true);
        EXPECT_EQ(readouts.size(), 1u);
        readout = readouts.front();
    }
    ~CountdownReadoutTest() override { world.services().audio = nullptr; }

    float Bar() { return readout->fill->object().localScale().x; }
    eng::Color BarColor() { return readout->fill->color(); }
    bool Playing(SoundManager::SoundIDs id) {
        eng::AudioSource* source =
            id == SoundManager::Tick ? hub().sound->tickSound.get() : hub().sound->timeSound.get();
        return source && source->isPlaying();
    }

    eng::Audio audio;
    game::CountdownReadout* readout = nullptr;
};

TEST_F(CountdownReadoutTest, TheBarDrainsInTheDigitsColourTicksInTheRedAndChimesWhenTimeIsAdded) {
    game::TimerManager& timer = *hub().timer;
    const float roomTime = hub().levels->CurrentRoom()->fTime;
    RunFor(1.0f);
    // Full at the room's time, draining with what is left, white like the digit.
    EXPECT_NEAR(Bar(), timer.GetTimer() / roomTime, 0.01f);
    EXPECT_LT(Bar(), 1.0f);
    EXPECT_EQ(BarColor(), (eng::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(audio.oneShotsStarted(), 0);

    // Into the red: no tick before the threshold, one for each second counted down from there.
    timer.SetTime(4.2f);
    RunFor(0.15f);
    EXPECT_EQ(BarColor(), (eng::Color{0.0f, 1.0f, 0.0f, 1.0f})) << "green while the highlight is on";
    int ticks = audio.oneShotsStarted();
    EXPECT_EQ(ticks, 0) << "setting the time is no time added, and 4.x is not a new second in the red";
    RunFor(1.2f);  // past 4.0 and 3.0
    EXPECT_EQ(audio.oneShotsStarted(), 2);
    EXPECT_TRUE(Playing(SoundManager::Tick));
    EXPECT_EQ(BarColor(), (eng::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_NEAR(Bar(), timer.GetTimer() / roomTime, 0.01f);

    // An hourglass: a chime, the amount floating up, the bar longer and green.
    const float before = Bar();
    timer.AddTime(5.0f);
    Frame();
    EXPECT_EQ(audio.oneShotsStarted(), 3);
    EXPECT_TRUE(Playing(SoundManager::TimeAdded));
    ASSERT_TRUE(readout->popup);
    EXPECT_TRUE(readout->popup->object().activeSelf());
    EXPECT_EQ(readout->popup->text(), "+5 s");
    EXPECT_GT(Bar(), before);
    RunFor(0.1f);
    EXPECT_EQ(BarColor(), (eng::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    RunFor(1.0f);
    EXPECT_FALSE(readout->popup->object().activeSelf()) << "the popup floats away";

    // Paused: the bar stands still and nothing ticks.
    timer.SetTime(3.5f);
    RunFor(0.05f);
    hub().gamePaused = true;
    const float held = Bar();
    const int started = audio.oneShotsStarted();
    RunFor(1.0f);
    EXPECT_EQ(Bar(), held);
    EXPECT_EQ(audio.oneShotsStarted(), started);
}

TEST(CountdownReadoutShareTest, TheShareOfTheTimeLeftStaysWithinTheBar) {
    EXPECT_FLOAT_EQ(game::CountdownReadout::Share(7.5f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(game::CountdownReadout::Share(-0.1f, 15.0f), 0.0f);
    EXPECT_FLOAT_EQ(game::CountdownReadout::Share(20.0f, 15.0f), 1.0f);
    EXPECT_FLOAT_EQ(game::CountdownReadout::Share(3.0f, 0.0f), 0.0f);
}

}  // namespace
