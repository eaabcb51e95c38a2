/*
 * Drives the game's sounds by direct calls, the mute button and game events, and reads the outcome
 * from the audio service instead of listening. Two numbers carry most checks: the one-shots
 * started, a total that only grows during a test, and the voices playing now, which include the
 * music. The mute flag lives in the persistent GameManager, so it reaches across scene loads,
 * while the sound manager belongs to the scene and is looked up through the hub each time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/actors/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::SoundManager;
using Item = game::AssetManager::ItemIDs;

// The real game scene with an audio service that is not opened: nothing is heard, but the service keeps
// its voices and counts the one-shots started, so the test sees what would play.
class SoundManagerTest : public GameTestWorld {
  protected:
    SoundManagerTest() {
        audio.SetClipFolder(std::string(RUNEDASH_ASSET_DIR) + "/music");
        // The service has to be in place before the scene loads, because the scene starts its
        // music through it.
        world.services().audio = &audio;
        world.LoadSceneNow("GameScene");
    }
    // The audio member is destroyed before the base class, so the pointer is cleared first;
    // otherwise the world would be left pointing at a dead service while it is torn down.
    ~SoundManagerTest() override { world.services().audio = nullptr; }

    SoundManager& sound() { return *hub().sound; }
    // The id is used as an index, so the list must follow the order of SoundIDs; a new id needs
    // its source added at the matching place.
    eng::AudioSource& Effect(SoundManager::SoundIDs id) {
        eng::AudioSource* const sources[] = {
            sound().hitSound.get(),       sound().pickupSound.get(),   sound().doorSound.get(),
            sound().useSound.get(),       sound().gameOverSound.get(), sound().monsterDeathSound.get(),
            sound().explosionSound.get(), sound().tickSound.get(),     sound().timeSound.get()};
        return *sources[id];
    }
    std::string Label() { return hub().ui->Mute->GetComponentInChildren<eng::UiText>(true)->text(); }

    eng::Audio audio;
};

TEST_F(SoundManagerTest, TheSceneStartsTheMusicAloneAndEveryEffectIsAOneShot) {
    ASSERT_TRUE(sound().bg);
    EXPECT_TRUE(sound().bg->isPlaying());
    EXPECT_EQ(audio.playingCount(), 1);
    EXPECT_EQ(audio.oneShotsStarted(), 0);
    for (int i = 0; i < SoundManager::nIDs; ++i) {
        const auto id = static_cast<SoundManager::SoundIDs>(i);
        eng::AudioSource& effect = Effect(id);
        EXPECT_FALSE(effect.loop()) << effect.clip();
        sound().PlaySound(id);
        EXPECT_TRUE(effect.isPlaying()) << effect.clip();
        // Nothing has played before the loop, so the effect at index i brings the total to i + 1;
        // an effect that started twice, or not at all, would show here.
        EXPECT_EQ(audio.oneShotsStarted(), i + 1);
        EXPECT_GT(audio.ClipSeconds(effect.clip()), 0.2) << effect.clip();
        EXPECT_LT(audio.ClipSeconds(effect.clip()), 2.0) << effect.clip();
    }
    // No frame runs inside the loop, so the effects are all still sounding here: one voice for the
    // music and one for each id.
    EXPECT_EQ(audio.playingCount(), 1 + SoundManager::nIDs);
}

TEST_F(SoundManagerTest, MuteSilencesTheMusicAndTheEffectsAndASecondPressRestoresBoth) {
    sound().PlaySound(SoundManager::Hit);
    ASSERT_EQ(audio.playingCount(), 2);

    sound().SoundButton();
    EXPECT_TRUE(game::GameManager::gm->mute);
    EXPECT_EQ(Label(), "Sound: Off");
    EXPECT_FALSE(sound().bg->isPlaying());
    EXPECT_FALSE(Effect(SoundManager::Hit).isPlaying());  // cut off, not left to ring out
    // A sound asked for while muted is dropped, not held back: the total stays at 1, from the hit
    // before the mute.
    sound().PlaySound(SoundManager::Pickup);
    EXPECT_EQ(audio.oneShotsStarted(), 1);
    EXPECT_EQ(audio.playingCount(), 0);

    sound().SoundButton();
    EXPECT_FALSE(game::GameManager::gm->mute);
    EXPECT_EQ(Label(), "Sound: On");
    EXPECT_TRUE(sound().bg->isPlaying());
    sound().PlaySound(SoundManager::Pickup);
    EXPECT_EQ(audio.oneShotsStarted(), 2);
    // The two voices are the music and the new pickup. The hit that the mute cut off doesn't come
    // back.
    EXPECT_EQ(audio.playingCount(), 2);
}

TEST_F(SoundManagerTest, AMutedGameStartsSilentInTheNextScene) {
    sound().SoundButton();
    world.LoadSceneNow("GameScene");
    // Checked before any frame has run, and again after one, so neither loading the scene nor its
    // first update may start the music.
    EXPECT_FALSE(sound().bg->isPlaying());
    Frame();
    EXPECT_EQ(audio.playingCount(), 0);
    EXPECT_EQ(Label(), "Sound: Off");
    game::GameManager::gm->mute = false;  // the persistent manager outlives the test's scenes
}

TEST_F(SoundManagerTest, TheGamesEventsPlayTheirSounds) {
    game::GameMaster& master = hub();
    eng::SceneObject& player = *master.assets->player;
    auto& controller = *player.GetComponent<game::PlayerController>();
    // Takes the running total expected after the event, so an extra or missing start fails even
    // when the right source is playing. Stopping every source afterwards lets the next event begin
    // in silence; without that, the hit would still be heard when the coin is checked.
    const auto expectOnly = [&](SoundManager::SoundIDs id, int started, const char* event) {
        EXPECT_EQ(audio.oneShotsStarted(), started) << event;
        for (int i = 0; i < SoundManager::nIDs; ++i) {
            const auto other = static_cast<SoundManager::SoundIDs>(i);
            EXPECT_EQ(Effect(other).isPlaying(), other == id) << event << ": " << Effect(other).clip();
            Effect(other).Stop();
        }
    };

    controller.GetDamaged();
    expectOnly(SoundManager::Hit, 1, "a hit");

    // A bare object with the tag is enough for a coin here, as the contact is reported to the
    // controller by hand.
    eng::SceneObject& coin = world.CreateObject("Coin");
    coin.SetTag("Coin");
    controller.OnContact(coin);
    expectOnly(SoundManager::Pickup, 2, "a coin");

    // This key is also the one that UseKey spends on the locked door further down.
    master.inventory->GetKey();
    expectOnly(SoundManager::Pickup, 3, "a key");

    // A rune pickup where the player stands: the contact takes it into the slot.
    master.pools->ActivateItem(Item::FireRune, player.position(), eng::Vec3(0.0f, 1.0f, 0.0f));
    Frames(3);
    ASSERT_TRUE(master.inventory->Full());
    expectOnly(SoundManager::Pickup, 4, "an item");

    master.inventory->UseItemForPlayer();
    expectOnly(SoundManager::Use, 5, "an item used");
    master.inventory->UseItemForPlayer();  // nothing held: nothing used, nothing heard
    EXPECT_EQ(audio.oneShotsStarted(), 5);

    // A locked door just above the player and the key used: the unlock lingers in the door for many steps,
    // and the door sounds once, as it opens.
    const eng::Template* door = world.templates().Find("LockedDoor");
    // Asserted, not just expected, because the template is dereferenced on the next line.
    ASSERT_NE(door, nullptr);
    world.Instantiate(*door, player.position() + eng::Vec3(0.0f, 1.2f, 0.0f), eng::Vec3(0.0f, 1.0f, 0.0f));
    Frame();
    master.inventory->UseKey();
    Frames(20);
    expectOnly(SoundManager::Door, 6, "a door unlocked");

    // Comes last because it ends the run that the earlier events need.
    master.GameOver();
    expectOnly(SoundManager::GameOver, 7, "game over");
}

}  // namespace
