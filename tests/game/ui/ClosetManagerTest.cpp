/*
 * Drives the home screen's closet from a prepared save file and checks what the player sees, what
 * is chosen and what is stored. Open comes first in each test: it writes the save, loads the scene
 * and finds the closet, which is null until then. The tests then call the closet's methods as the
 * buttons would, and read the result from the closet's iterator (the skin on show), from the
 * persistent manager (chosen skin, coins, ownership), from the widgets, and from the file. The
 * skin on show and the chosen skin can differ, because browsing passes skins that are not owned.
 */
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveManager.h"
#include "game/ui/ClosetManager.h"
#include "game/ui/HomeScreenManager.h"
#include "tests/game/core/HubFixture.h"

namespace {

using game::ClosetManager;
using game::GameManager;
using Skin = game::AssetManager::SkinIDs;

// The real home scene over a prepared save file.
class ClosetManagerTest : public HubFixture {
  protected:
    // Writes `saved`, loads the home scene and runs its first frame (the closet lays out its row then).
    void Open(const game::SaveData& saved) {
        // The ASSERT macros need a function returning void, so Open hands the closet over through
        // the member instead of returning it.
        ASSERT_TRUE(game::SaveManager::SaveData(storage, saved));
        world.LoadSceneNow("Homescreen");
        world.RunFrame(0.02f);
        ASSERT_TRUE(GameManager::gm);
        closet = world.FindFirst<ClosetManager>();
        ASSERT_NE(closet, nullptr);
    }
    // A save with `coins` coins, owning the skins `owned` and choosing `chosen`.
    static game::SaveData Save(int coins, const std::vector<int>& owned = {0}, int chosen = 0,
                               bool tutorial = false) {
        // There are 13 skins, with indices 0 to 12. The same count is passed when the file is read
        // back, and an index in `owned` must stay below it.
        game::SaveData s(13);
        s.Coins = coins;
        s.iterator = chosen;
        s.tutorial = tutorial;
        for (const int i : owned)
            s.OwningSkin[static_cast<size_t>(i)] = true;
        return s;
    }
    GameManager& gm() { return *GameManager::gm; }
    // A missing object or one without a text gives "(none)", so a wrong path fails the comparison
    // instead of crashing the run.
    std::string Text(const std::string& path) {
        eng::SceneObject* o = world.Find(path);
        return o && o->GetComponent<eng::UiText>() ? o->GetComponent<eng::UiText>()->text() : "(none)";
    }
    // Looks at the whole chain of parents, so a widget under a hidden parent counts as hidden. A
    // path that is not found reads as hidden too.
    bool Shown(const std::string& path) {
        eng::SceneObject* o = world.Find(path);
        return o && o->activeInHierarchy();
    }
    // The world x of the display of skin `i`.
    float DisplayX(int i) { return closet->Display(i)->position().x; }
    // Reads the storage afresh rather than the manager's memory, so it proves what was really
    // written. The result is dereferenced, so a save must exist; Open has written one.
    game::SaveData File() { return *game::SaveManager::LoadData(storage, 13); }
    // After Play or Tutorial: runs past the transition and returns the summoned player's name.
    std::string PlayerAfterLoad(const std::string& scene) {
        // The checks here do not stop the test, because the function has to return a string. A
        // missing hub, assets or player gives "(no player)", which fails the caller's comparison.
        RunFor(1.4f);
        EXPECT_EQ(world.sceneName(), scene);
        const game::GameMaster* hub = game::GameMaster::master.get();
        return hub && hub->assets && hub->assets->player ? hub->assets->player->name() : "(no player)";
    }

    // Set by Open, which looks it up again each time it loads the home scene.
    ClosetManager* closet = nullptr;
};

TEST_F(ClosetManagerTest, BrowsingStopsAtBothEndsAndChoosesOnlyOwnedSkins) {
    Open(Save(0, {0, 3}));
    EXPECT_EQ(closet->iterator, 0);
    // The displays stand 5 units apart and the whole row moves: display i is at 5 * (i -
    // iterator), and the closet object itself at -5 * iterator.
    EXPECT_FLOAT_EQ(DisplayX(0), 0.0f);
    EXPECT_FLOAT_EQ(closet->Display(0)->position().y, -2.0f);
    EXPECT_FALSE(Shown("Canvas/Left"));
    closet->GoLeft();  // no wrap-around to the last skin
    EXPECT_EQ(closet->iterator, 0);
    EXPECT_FLOAT_EQ(closet->object().position().x, 0.0f);

    // Twelve steps lead from skin 0 to the last one, skin 12.
    for (int i = 1; i <= 12; ++i) {
        closet->GoRight();
        ASSERT_EQ(closet->iterator, i);
        EXPECT_FLOAT_EQ(DisplayX(i), 0.0f) << "the skin on show stands in the middle";
        EXPECT_FLOAT_EQ(DisplayX(i - 1), -5.0f);
        // With 0 and 3 owned, steps 1 and 2 leave Norbert chosen, step 3 chooses Wolfgang, and
        // steps 4 to 12 leave him chosen although other skins are on show.
        EXPECT_EQ(gm().skin, i >= 3 ? Skin::Wolfgang : Skin::Norbert) << "only an owned skin is chosen";
    }
    EXPECT_FALSE(Shown("Canvas/Right"));
    closet->GoRight();  // no wrap-around to the first skin
    EXPECT_EQ(closet->iterator, 12);
    // Twelve steps of 5 units to the left; the refused thirteenth step must not move the row
    // either.
    EXPECT_FLOAT_EQ(closet->object().position().x, -60.0f);
    EXPECT_EQ(Text("Canvas/SkinName"), "Nene");
    EXPECT_EQ(Text("Canvas/Price"), "130");

    while (closet->iterator > 0)
        closet->GoLeft();
    EXPECT_FLOAT_EQ(closet->object().position().x, 0.0f);
    // The way back passes skin 3 and then reaches skin 0, which is owned and so becomes the choice
    // again.
    EXPECT_EQ(gm().skin, Skin::Norbert);
}

TEST_F(ClosetManagerTest, TheSavedChoiceOpensInTheMiddleAsOwned) {
    game::SaveData saved = Save(7, {0, 4}, 4);
    saved.Highscore = 42;
    Open(saved);
    EXPECT_EQ(closet->iterator, 4);
    EXPECT_FLOAT_EQ(DisplayX(4), 0.0f);
    // Skin 0 is four places left of the one on show: 5 * (0 - 4) = -20.
    EXPECT_FLOAT_EQ(DisplayX(0), -20.0f);
    // An owned skin has no price to show: the text becomes dashes, and the coin and the buy button
    // are hidden with it.
    EXPECT_EQ(Text("Canvas/Price"), "---");
    EXPECT_FALSE(Shown("Canvas/Buy"));
    EXPECT_FALSE(Shown("Canvas/Price/Coin"));
    EXPECT_FALSE(Shown("Canvas/Warning"));
    EXPECT_EQ(Text("Canvas/SkinName"), "Merlin");
    EXPECT_EQ(Text("Canvas/HiScore/Value"), "42");
    EXPECT_EQ(Text("Canvas/Coins/Value"), "7");

    closet->GoRight();  // an unowned skin shows its price and the buy button
    EXPECT_EQ(Text("Canvas/Price"), "60");
    EXPECT_TRUE(Shown("Canvas/Buy"));
    EXPECT_TRUE(Shown("Canvas/Price/Coin"));
}

// One tap on the buy button: the coins in the save, the skin on show, and what must come of it.
// The save owns just the first skin.
struct Purchase {
    int coins;
    int skin;
    bool bought;
    int left;  // coins after the tap
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter in
// its messages, in place of raw bytes.
void PrintTo(const Purchase& p, std::ostream* os) {
    *os << "skin " << p.skin << " with " << p.coins << " coins";
}

class ClosetPurchaseTest : public ClosetManagerTest, public ::testing::WithParamInterface<Purchase> {};

// The two outcomes share the checks up to the coin display. A purchase then checks the file and
// returns; everything after that block is about a refusal.
TEST_P(ClosetPurchaseTest, BuysWithEnoughCoinsAndSavesAtOnceElseWarnsForHalfASecond) {
    const Purchase& p = GetParam();
    Open(Save(p.coins));
    for (int i = 0; i < p.skin; ++i)
        closet->GoRight();
    // Taken after Open, so the save written there does not count and the comparison covers the
    // purchase alone.
    const int saves = game::SaveManager::saveCount();
    closet->CheckOut();
    EXPECT_EQ(gm().Coins, p.left);
    // Stops here on a mismatch, since the branch below relies on the outcome being the expected
    // one.
    ASSERT_EQ(gm().bought[static_cast<size_t>(p.skin)], p.bought);
    EXPECT_EQ(Text("Canvas/Coins/Value"), std::to_string(p.left));
    if (p.bought) {
        EXPECT_EQ(gm().skin, static_cast<Skin>(p.skin));
        EXPECT_EQ(Text("Canvas/Price"), "---");
        EXPECT_FALSE(Shown("Canvas/Buy"));
        EXPECT_FALSE(Shown("Canvas/Warning"));
        // Saved before anything else happens: the game may be closed before a run.
        EXPECT_EQ(game::SaveManager::saveCount(), saves + 1);
        // Coins, ownership and choice have to reach the file together; coins without the skin
        // would be a paid purchase lost on the next start.
        const game::SaveData file = File();
        EXPECT_EQ(file.Coins, p.left);
        EXPECT_TRUE(file.OwningSkin[static_cast<size_t>(p.skin)]);
        EXPECT_EQ(file.iterator, p.skin);
        closet->CheckOut();  // the skin is owned now: nothing more is paid
        EXPECT_EQ(gm().Coins, p.left);
        return;
    }
    EXPECT_EQ(gm().skin, Skin::Norbert);
    // A refusal changes nothing worth keeping, so it writes no save.
    EXPECT_EQ(game::SaveManager::saveCount(), saves);
    EXPECT_TRUE(Shown("Canvas/Buy"));
    EXPECT_TRUE(Shown("Canvas/Warning"));
    // The warning lasts 0.5 s: still up at 0.44 s, gone at 0.54 s.
    RunFor(0.44f);
    EXPECT_TRUE(Shown("Canvas/Warning"));
    RunFor(0.1f);
    EXPECT_FALSE(Shown("Canvas/Warning"));
    closet->CheckOut();
    RunFor(0.3f);
    closet->CheckOut();  // a second tap keeps the warning up for its own half second
    // Now 0.7 s after the first tap but 0.4 s after the second. If the first tap's timer still
    // counted, the warning would be gone. The next 0.14 s bring the second to 0.54 s.
    RunFor(0.4f);
    EXPECT_TRUE(Shown("Canvas/Warning"));
    RunFor(0.14f);
    EXPECT_FALSE(Shown("Canvas/Warning"));
    EXPECT_EQ(gm().Coins, p.coins);
}

// Both sides of the price: skin 1 costs 20 and leaves 5 of 25; skin 2 costs 30, so 25 is too
// little and exactly 30 is enough and leaves 0; skin 12 costs 130, so 129 is one short.
INSTANTIATE_TEST_SUITE_P(, ClosetPurchaseTest,
                         ::testing::Values(Purchase{25, 1, true, 5}, Purchase{25, 2, false, 25},
                                           Purchase{30, 2, true, 0}, Purchase{129, 12, false, 129}));

// Two steps right of skin 3 put the unowned skin 5 on show while Wolfgang stays chosen. Play goes
// by the skin on show: it falls back to skin 0 and does not use the earlier choice, although that
// one is owned.
TEST_F(ClosetManagerTest, PlayWithAnUnownedSkinOnShowStartsWithTheFirstSkin) {
    Open(Save(0, {0, 3}, 3, true));
    EXPECT_EQ(closet->iterator, 3);
    closet->GoRight();
    closet->GoRight();
    EXPECT_EQ(gm().skin, Skin::Wolfgang);
    closet->Play();
    EXPECT_EQ(closet->iterator, 0);
    EXPECT_EQ(gm().skin, Skin::Norbert);
    EXPECT_EQ(PlayerAfterLoad("GameScene"), "Norbert");
}

// The save has the joystick off, so finding it on in both the manager and the file shows that the
// button changed the setting and that it was stored.
TEST_F(ClosetManagerTest, TheTutorialButtonTurnsTheJoystickOnAndKeepsAnOwnedSkin) {
    game::SaveData saved = Save(0, {0, 2}, 2, true);
    saved.joystick = false;
    Open(saved);
    closet->Tutorial();
    EXPECT_TRUE(gm().joystick);
    EXPECT_EQ(PlayerAfterLoad("Tutorial"), "SirLove");
    EXPECT_TRUE(File().joystick);
}

// Save files written by another tool: a choice outside the skins, an unowned choice, a first skin that is
// not owned. The first skin stays owned, the choice falls back to it, and both Play and Tutorial start with
// an owned skin.
struct Foreign {
    // Used as the trace text of a failing case; it has spaces, so it cannot serve as the test's
    // name.
    const char* what;
    int chosen;
    // Replaces the save's whole list, so it may also be empty, as in a file that holds no
    // ownership at all.
    std::vector<bool> owning;
    Skin expected;
    const char* player;  // the template the run's player is made from
};

void PrintTo(const Foreign& f, std::ostream* os) {
    *os << f.what;
}

class ForeignSaveTest : public ClosetManagerTest, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignSaveTest, NeverStartsAnUnownedSkin) {
    const Foreign& f = GetParam();
    // Each button gets its own save and a newly loaded home scene, because pressing one leaves for
    // another scene. The second round's save overwrites what the first round stored.
    for (const char* button : {"Play", "Tutorial"}) {
        SCOPED_TRACE(button);
        game::SaveData saved(13);
        saved.tutorial = true;
        saved.iterator = f.chosen;
        saved.OwningSkin = f.owning;
        Open(saved);
        // Holds even when the file does not own the first skin, so there is something to fall back
        // to in each case.
        EXPECT_TRUE(gm().bought[0]);
        EXPECT_EQ(gm().skin, f.expected);
        EXPECT_EQ(closet->iterator, static_cast<int>(f.expected));
        EXPECT_EQ(Text("Canvas/Price"), "---");
        std::string(button) == "Play" ? closet->Play() : closet->Tutorial();
        const std::string scene = std::string(button) == "Play" ? "GameScene" : "Tutorial";
        EXPECT_EQ(PlayerAfterLoad(scene), f.player);
        // The repaired ownership must be in the file as well, not just in memory; otherwise the
        // next start would meet the same broken save.
        EXPECT_TRUE(File().OwningSkin[0]);
    }
}

// Builds an ownership list of n entries, with the given indices set; each index must be below n.
std::vector<bool> Owning(std::vector<int> owned, size_t n = 13) {
    std::vector<bool> v(n, false);
    for (const int i : owned)
        v[static_cast<size_t>(i)] = true;
    return v;
}

// A choice of 13 is the first index past the end. The last case shows that an owned choice is kept
// even though the first skin has to be added. Tests are named by index because GoogleTest names
// may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , ForeignSaveTest,
    ::testing::Values(
        Foreign{"a choice past the last skin", 13, Owning({0}), Skin::Norbert, "Norbert"},
        Foreign{"a negative choice", -3, Owning({0, 1}), Skin::Norbert, "Norbert"},
        Foreign{"an unowned choice", 5, Owning({0, 2}), Skin::Norbert, "Norbert"},
        Foreign{"an unowned choice and no first skin", 5, Owning({2}), Skin::Norbert, "Norbert"},
        Foreign{"no first skin, the first chosen", 0, Owning({}), Skin::Norbert, "Norbert"},
        Foreign{"no ownership list at all", 0, {}, Skin::Norbert, "Norbert"},
        Foreign{"no first skin, an owned one chosen", 2, Owning({2}), Skin::SirLove, "SirLove"}),
    [](const ::testing::TestParamInfo<Foreign>& p) { return "Case" + std::to_string(p.index); });

}  // namespace
