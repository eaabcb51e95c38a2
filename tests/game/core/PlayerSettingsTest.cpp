/*
 * Checks the player's motion and vibration choices at two levels: the settings text on its own,
 * and the buttons of the loaded home screen writing to a real folder. The parser test compares
 * both fields and the error text. The scene tests press a button, look at its label and at static
 * flags in HitShake and Animator, then load a scene again to show that the choice comes back from
 * the stored file. Those flags belong to the process, not to the world, so the fixture puts them
 * back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UiText.h"
#include "game/core/PlayerSettings.h"
#include "game/ui/HitShake.h"
#include "game/ui/SettingsButton.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::PlayerSettings;

TEST(PlayerSettingsTest, ReadsItsLinesAndGivesTheDefaultsWithTheLineForAnythingElse) {
    struct Case {
        const char* text;
        bool reduceMotion;
        const char* error;  // "" for none
        bool vibration = true;
    };
    const Case cases[] = {
        {"", false, ""},
        {"reduceMotion=1\n", true, ""},
        {"# mine\r\n\r\nreduceMotion=1\r\n", true, ""},
        {"reduceMotion=0\n", false, ""},
        {"reduceMotion=yes\n", false, "line 1: the value of reduceMotion is not 0 or 1"},
        {"reduceMotion=1\nshake\n", false, "line 2: expected name=value"},
        {"reduceMotion=1\nloud=1\n", false, "line 2: unknown setting loud"},
        {"\x01\xff\xfe", false, "line 1: expected name=value"},
        {"vibration=0\n", false, "", false},
        {"reduceMotion=1\nvibration=0\n", true, "", false},
        {"vibration=1\nreduceMotion=1\n", true, "", true},
        {"reduceMotion=1\nvibration=2\n", false, "line 2: the value of vibration is not 0 or 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The filler makes a row with no expected error fail if Parse leaves the string alone
        // instead of emptying it.
        std::string error = "not cleared";
        const PlayerSettings s = PlayerSettings::Parse(c.text, &error);
        EXPECT_EQ(s.reduceMotion, c.reduceMotion);
        EXPECT_EQ(s.vibration, c.vibration);
        EXPECT_EQ(error, c.error);
    }
    // Both fields are moved off their defaults, so a setting that Text dropped would come back
    // with its default value and fail here.
    PlayerSettings on;
    on.reduceMotion = true;
    std::string error;
    on.vibration = false;
    const PlayerSettings back = PlayerSettings::Parse(on.Text(), &error);
    EXPECT_TRUE(back.reduceMotion);
    EXPECT_FALSE(back.vibration);
    EXPECT_EQ(error, "");
}

// The home screen's motion switch, through the real scene and a real save folder.
class SettingsButtonTest : public GameTestWorld {
  protected:
    SettingsButtonTest() : storage(folder.path()) { world.services().storage = &storage; }
    // The world belongs to the base class and outlives storage, so the pointer is cleared while
    // storage still exists.
    ~SettingsButtonTest() override {
        world.services().storage = nullptr;
        game::HitShake::reduceMotion = false;
        eng::Animator::SetSteadyTints(false);
        game::HitShake::vibration = true;
    }
    game::SettingsButton& Button(const char* name = "Canvas/Motion") {
        eng::SceneObject* o = world.Find(name);
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<game::SettingsButton>();
    }
    std::string Label(const char* name = "Canvas/Motion") {
        return Button(name).object().GetComponentInChildren<eng::UiText>(true)->text();
    }

    // Declared ahead of storage because members are built in this order and storage is given the
    // folder's path.
    TempFolder folder;
    eng::Storage storage;
};

TEST_F(SettingsButtonTest, APressTurnsReducedMotionOnKeepsItInTheFileAndTheNextStartReadsIt) {
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(Label(), "Motion: Full");
    EXPECT_FALSE(game::HitShake::reduceMotion);
    Button().ToggleMotion();
    EXPECT_EQ(Label(), "Motion: Reduced");
    EXPECT_TRUE(game::HitShake::reduceMotion);
    EXPECT_TRUE(eng::Animator::steadyTints()) << "hurt flashes stop blinking too";
    ASSERT_TRUE(storage.Exists(PlayerSettings::kFile));
    EXPECT_FALSE(storage.Exists("sav.sav.bak")) << "the save file is not touched";

    // Cleared by hand so that a true after the load can only have come from the file, not from the
    // press above.
    game::HitShake::reduceMotion = false;
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(Label(), "Motion: Reduced");
    EXPECT_TRUE(game::HitShake::reduceMotion);
    // A game scene started on its own reads the file too.
    game::HitShake::reduceMotion = false;
    world.LoadSceneNow("GameScene");
    EXPECT_TRUE(game::HitShake::reduceMotion);
}

TEST_F(SettingsButtonTest, ADamagedFileGivesTheDefaultsAndThePressWritesAGoodOne) {
    const std::string junk = "reduceMotion=maybe\n";
    ASSERT_TRUE(storage.Write(PlayerSettings::kFile, eng::Storage::Bytes(junk.begin(), junk.end())));
    testing::internal::CaptureStderr();
    world.LoadSceneNow("Homescreen");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "runedash: settings.txt: line 1: the value of reduceMotion is not 0 or 1; using the default "
              "settings\n");
    EXPECT_EQ(Label(), "Motion: Full");
    Button().ToggleMotion();
    const auto bytes = storage.Read(PlayerSettings::kFile);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "reduceMotion=1\nvibration=1\n");
}

TEST_F(SettingsButtonTest, TheVibrationSwitchBesideMotionKeepsBothChoices) {
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(Label("Canvas/Vibration"), "Vibration: On");
    EXPECT_TRUE(game::HitShake::vibration);
    // The motion press comes first, so the file already holds a choice that the vibration press
    // would lose if it wrote its own setting alone.
    Button("Canvas/Motion").ToggleMotion();
    Button("Canvas/Vibration").ToggleVibration();
    EXPECT_EQ(Label("Canvas/Vibration"), "Vibration: Off");
    EXPECT_FALSE(game::HitShake::vibration);
    const auto bytes = storage.Read(PlayerSettings::kFile);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "reduceMotion=1\nvibration=0\n")
        << "the second switch keeps what the first one saved";

    game::HitShake::vibration = true;
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(Label("Canvas/Vibration"), "Vibration: Off");
    EXPECT_EQ(Label("Canvas/Motion"), "Motion: Reduced");
    EXPECT_FALSE(game::HitShake::vibration);
}

}  // namespace
