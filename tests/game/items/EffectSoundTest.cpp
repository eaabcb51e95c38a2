#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/PoolManager.h"
#include "game/ui/SoundManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using Effect = game::AssetManager::EffectIDs;

// The real game scene with an audio service that is not opened: it counts the one-shots started.
class EffectSoundTest : public GameTestWorld {
  protected:
    EffectSoundTest() {
        audio.SetClipFolder(std::string(RUNEDASH_ASSET_DIR) + "/music");
        world.services().audio = &audio;
        world.LoadSceneNow("GameScene");
    }
    ~EffectSoundTest() override { world.services().audio = nullptr; }

    eng::Audio audio;
};

TEST_F(EffectSoundTest, EveryExplosionHandedOutBangsButFillingThePoolIsSilent) {
    Frame();
    EXPECT_EQ(audio.oneShotsStarted(), 0);
    game::PoolManager& pools = *hub().pools;
    eng::AudioSource& bang = *hub().sound->explosionSound;
    // The first handout of a copy and a later one of the same copy.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        pools.ActivateEffect(Effect::Explosion, eng::Vec3(3.0f * static_cast<float>(i % 3), 20.0f),
                             eng::Vec3());
        Frame();
        EXPECT_EQ(audio.oneShotsStarted(), i + 1);
        EXPECT_TRUE(bang.isPlaying());
        RunFor(0.6f);  // the blast is over and back in its pool
    }
}

}  // namespace
