#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/core/TransitionManager.h"
#include "game/score/AdManager.h"
#include "game/score/Referee.h"
#include "tests/game/core/HubFixture.h"

namespace {

using game::GameManager;
using game::TransitionManager;

// Builds the scene text of one TransitionManager with n child transitions, T0 onwards. It returns
// a bare object without a surrounding list, so callers can join several with a comma.
std::string Transitions(int n) {
    std::string children;
    for (int i = 0; i < n; ++i) {
        children += std::string(i ? ", " : "") + R"({"name": "T)" + std::to_string(i) +
                    R"(", "components": [{"type": "Transition"}]})";
    }
    return R"({"name": "Transitions", "components": [{"type": "TransitionManager"}], "children": [)" +
           children + "]}";
}

class GameManagerTest : public HubFixture {};

TEST_F(GameManagerTest, FirstStartGoesToTheTutorialAndSavesTwice) {
    world.LoadSceneNow("Homescreen");
    ASSERT_TRUE(GameManager::gm);
    GameManager& gm = *GameManager::gm;
    // The default record: nothing earned, sound and joystick on, the first skin owned and chosen.
    EXPECT_EQ(gm.HiScore, 0);
    EXPECT_EQ(gm.Coins, 0);
    EXPECT_FALSE(gm.tutorial);
    EXPECT_FALSE(gm.mute);
    EXPECT_TRUE(gm.joystick);
    EXPECT_EQ(gm.skin, game::AssetManager::SkinIDs::Norbert);
    ASSERT_EQ(gm.bought.size(), 13u);
    EXPECT_TRUE(gm.bought[0]);
    EXPECT_EQ(std::count(gm.bought.begin(), gm.bought.end(), true), 1);
    ASSERT_TRUE(gm.ads);
    EXPECT_EQ(gm.ads->pids, (std::vector<std::string>{"rewardedVideo", "video"}));

    EXPECT_FALSE(storage.Exists("sav.sav"));  // nothing is written before the first save point

    // Switched off so that the save shows who turns it on again: the file can equal the fresh
    // record only if the joystick was set back before the last write.
    gm.joystick = false;
    // The counter belongs to SaveManager and not to the test, so it is compared with a value taken
    // just before the call.
    const int saves = game::SaveManager::saveCount();
    gm.LoadScene(GameManager::Game);
    EXPECT_EQ(game::SaveManager::saveCount(), saves + 2);
    EXPECT_EQ(storage.writeCount(), 2);
    EXPECT_TRUE(gm.joystick);
    // The file now holds the fresh-install record: joystick on, tutorial not done, 13 skins, the first owned.
    const auto file = storage.Read("sav.sav");
    ASSERT_TRUE(file);
    EXPECT_EQ(game::SaveData::Decode(*file), game::SaveData(13));
    // The scene changes in the next frame, not inside LoadScene.
    world.RunFrame(0.02f);
    EXPECT_EQ(world.sceneName(), "Tutorial");
    EXPECT_EQ(GameManager::gm.get(),
              &gm);  // the persistent manager survived; the scene's copy destroyed itself
}

TEST_F(GameManagerTest, GameStartAfterTheTutorialSavesOnceAndLoadsTheGame) {
    world.LoadSceneNow("Homescreen");
    // Setting the flag in memory is enough, as LoadScene decides by the manager's own field. With
    // it set, the game scene is loaded and one save is made instead of two.
    GameManager::gm->tutorial = true;
    const int saves = game::SaveManager::saveCount();
    GameManager::gm->LoadScene(GameManager::Game);
    EXPECT_EQ(game::SaveManager::saveCount(), saves + 1);
    world.RunFrame(0.02f);
    EXPECT_EQ(world.sceneName(), "GameScene");
}

TEST_F(GameManagerTest, SceneWithACopyReinitialisesTheManagerAndOneWithoutLeavesIt) {
    Load(kPersistent, "WithCopy");
    GameManager& gm = *GameManager::gm;
    // Serves as a marker: initialisation clears it, so it survives the scene without a copy and is
    // gone after the scene with one.
    gm.revived = true;
    Load(R"({"name": "Empty"})", "WithoutCopy");
    EXPECT_TRUE(gm.revived);
    Load(kPersistent, "WithCopy");
    EXPECT_EQ(GameManager::gm.get(), &gm);
    EXPECT_FALSE(gm.revived);
    world.RunFrame(0.02f);
    // The roots include the persistent manager, so a total of one means that no scene copy is left
    // beside it.
    int copies = 0;
    for (eng::SceneObject* r : world.roots())
        copies += r->GetComponent<GameManager>() != nullptr;
    EXPECT_EQ(copies, 1);
}

TEST_F(GameManagerTest, TransitionChoiceNeverPicksTheLastOfSeveral) {
    // With several transitions the last index is never drawn: three give 0 or 1, two always give
    // 0. A single transition is still shown.
    struct Case {
        int transitions;
        std::set<int> possible;
    };
    for (const Case& c : {Case{3, {0, 1}}, Case{2, {0}}, Case{1, {0}}}) {
        Load(Transitions(c.transitions));
        ASSERT_TRUE(TransitionManager::tm);
        TransitionManager& tm = *TransitionManager::tm;
        ASSERT_EQ(tm.transitions.size(), static_cast<size_t>(c.transitions));
        std::set<int> seen;
        // Enough draws for every possible index to turn up, since the set must match exactly and
        // not just stay within the range.
        for (int draw = 0; draw < 200; ++draw) {
            tm.ActivateRandom();
            int shown = -1;
            int count = 0;
            for (int i = 0; i < c.transitions; ++i) {
                if (tm.transitions[static_cast<size_t>(i)]->object().activeSelf()) {
                    shown = i;
                    ++count;
                }
            }
            // A draw must also hide the transition shown by the draw before it, or the count would
            // grow to 2.
            ASSERT_EQ(count, 1);
            seen.insert(shown);
        }
        EXPECT_EQ(seen, c.possible) << c.transitions << " transitions";
    }
}

TEST_F(GameManagerTest, TransitionsAreHiddenAtStartAndADuplicateManagerDestroysItself) {
    // Two root objects: the first registers with two transitions, the second is the duplicate with
    // one.
    Load(Transitions(2) + ", " + Transitions(1));
    TransitionManager& tm = *TransitionManager::tm;
    EXPECT_EQ(tm.object().name(), "Transitions");
    EXPECT_EQ(world.roots().size(), 1u);  // the second is gone at once
    // The re-initialisation by the duplicate keeps the two live transitions collected the first time.
    ASSERT_EQ(tm.transitions.size(), 2u);
    for (const auto& t : tm.transitions) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->object().activeSelf());
    }
    // With two transitions the draw can only give index 0, so the check below does not depend on
    // chance.
    tm.ActivateRandom();
    EXPECT_TRUE(tm.transitions[0]->object().activeSelf());
}

TEST_F(GameManagerTest, DelayedLoadShowsATransitionWaitsAndSurvivesTheLoad) {
    Load(std::string(kPersistent) + ", " + Transitions(3));
    GameManager& gm = *GameManager::gm;
    gm.LoadSceneWithTransition(GameManager::Home);
    int shown = 0;
    for (const auto& t : TransitionManager::tm->transitions)
        shown += t->object().activeSelf();
    EXPECT_EQ(shown, 1);  // at once, inside the call
    // Taken after the call, so the one save counted below belongs to the load itself and not to
    // the request.
    const int saves = game::SaveManager::saveCount();
    // The two steps bracket the delay: nothing is loaded after 1.28 seconds, and the new scene is
    // there by 1.32.
    RunFor(1.28f);
    EXPECT_EQ(world.sceneName(), "Test");
    EXPECT_EQ(game::SaveManager::saveCount(), saves);
    RunFor(0.04f);
    EXPECT_EQ(world.sceneName(), "Homescreen");
    EXPECT_EQ(game::SaveManager::saveCount(), saves + 1);
    EXPECT_EQ(GameManager::gm.get(), &gm);
}

TEST_F(GameManagerTest, StartTutorialTurnsTheJoystickOn) {
    Load(std::string(kPersistent) + ", " + Transitions(1));
    GameManager& gm = *GameManager::gm;
    gm.joystick = false;
    gm.StartTutorialWithTransition();
    EXPECT_TRUE(gm.joystick);
    // Just past the transition's delay, which ends between 1.28 and 1.32 seconds.
    RunFor(1.32f);
    EXPECT_EQ(world.sceneName(), "Tutorial");
}

TEST_F(GameManagerTest, GetValuesPadsOrTrimsTheOwnedSkins) {
    Load(kPersistent);
    GameManager& gm = *GameManager::gm;
    // One list shorter and one longer than the 13 skins. With 10 entries, skins 10 to 12 are
    // filled in as not owned; with 15, the last two are dropped. Every entry starts as owned, so
    // the filled-in ones stand out.
    for (const int entries : {10, 15}) {
        game::SaveData data(entries);
        std::fill(data.OwningSkin.begin(), data.OwningSkin.end(), true);
        data.iterator = 4;
        gm.GetValues(data);
        ASSERT_EQ(gm.bought.size(), 13u);
        for (size_t i = 0; i < 13; ++i)
            EXPECT_EQ(gm.bought[i], static_cast<int>(i) < entries) << entries << " " << i;
        EXPECT_EQ(gm.skin, game::AssetManager::SkinIDs::Merlin);
    }
}

TEST_F(GameManagerTest, RefereeCountsDeathsTowardsTheInterstitial) {
    Load(kPersistent);
    // Both ways of reporting a death add to the same count: four by AddDeath and one by
    // DeathThroughTime make five, which sets it back to 0.
    game::Referee& reff = *GameManager::gm->reff;
    for (int i = 0; i < 4; ++i)
        reff.AddDeath();
    reff.DeathThroughTime();
    EXPECT_EQ(reff.nDeaths, 0);  // the fifth death requested the advert and restarted the count
    reff.DeathThroughTime();
    EXPECT_EQ(reff.nDeaths, 1);
}

TEST_F(GameManagerTest, StartUpReadsTheSavedProgress) {
    // The values differ from those of a fresh install, so a field lost on the way to the file or
    // back would show in the comparison. The file must exist before the first load, when the
    // manager reads it.
    game::SaveData saved(13);
    saved.Highscore = 31;
    saved.Coins = 250;
    saved.iterator = 4;
    saved.tutorial = true;
    saved.OwningSkin[4] = true;
    saved.mute = true;
    saved.joystick = false;
    ASSERT_TRUE(game::SaveManager::SaveData(storage, saved));
    world.LoadSceneNow("Homescreen");
    ASSERT_TRUE(GameManager::gm);
    EXPECT_EQ(game::SaveData(*GameManager::gm), saved);
    EXPECT_EQ(GameManager::gm->skin, game::AssetManager::SkinIDs::Merlin);
}

// Writes past SaveManager straight into the file, so neither the backup nor the save counter
// changes.
void Overwrite(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

TEST_F(GameManagerTest, ADamagedSaveFileNeverCostsProgress) {
    // First start with a damaged file and no backup: the fresh-install values.
    Overwrite(folder / "sav.sav", "not a save file");
    world.LoadSceneNow("Homescreen");
    GameManager& gm = *GameManager::gm;
    EXPECT_EQ(game::SaveData(gm), game::SaveData(13));

    // A running game whose file gets damaged keeps its values when a scene load re-reads the file.
    gm.Coins = 500;
    gm.Save();
    // The second save leaves 500 in the backup. Reading 600 after the damage therefore shows that
    // the running values won over the backup as well.
    gm.Coins = 600;
    gm.Save();
    Overwrite(folder / "sav.sav", "damaged");
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(GameManager::gm.get(), &gm);
    EXPECT_EQ(gm.Coins, 600);

    // A save that fails (a folder stands where the temporary file goes) leaves the values ahead of the file:
    // the re-read keeps them too, and the next save that works writes them.
    std::filesystem::create_directory(folder / "sav.sav.tmp");
    gm.Coins = 700;
    EXPECT_FALSE(game::SaveManager::SaveData());
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(gm.Coins, 700);
    std::filesystem::remove(folder / "sav.sav.tmp");
    // With the folder gone the temporary file can be written again. The value is then read from
    // storage, because the manager's own 700 would prove nothing about the file.
    EXPECT_TRUE(game::SaveManager::SaveData());
    EXPECT_EQ(game::SaveManager::LoadData(storage, 13)->Coins, 700);
}

// The files (here "sav.sav.damaged-DATE-TIME" and its backup's) in the save folder whose names begin with
// `prefix`, with their contents, by name.
std::map<std::string, std::string> Kept(const std::string& folder, const std::string& prefix) {
    std::map<std::string, std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        kept[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return kept;
}

// A start that finds the file and its backup damaged starts afresh, but first moves both aside, so the next
// saves cannot write over them.
TEST_F(GameManagerTest, ADamagedSaveWithoutAGoodBackupIsKeptAsideAndNeverWrittenOver) {
    Overwrite(folder / "sav.sav", "the first damaged file");
    Overwrite(folder / "sav.sav.bak", "its damaged backup");
    std::vector<std::pair<std::string, std::string>> told;
    storage.SetAfterKeptAside(
        [&told](const std::string& name, const std::string& aside) { told.emplace_back(name, aside); });
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(game::SaveData(*GameManager::gm), game::SaveData(13));
    const auto kept = Kept(folder.path(), "sav.sav.");
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(kept.at(told[0].second), "the first damaged file");
    EXPECT_EQ(told[0].first, "sav.sav");
    EXPECT_EQ(told[0].second.rfind("sav.sav.damaged-", 0), 0u) << told[0].second;
    EXPECT_EQ(kept.at(told[1].second), "its damaged backup");
    EXPECT_EQ(told[1].second.rfind("sav.sav.bak.damaged-", 0), 0u) << told[1].second;

    GameManager::gm->Coins = 25;
    GameManager::gm->Save();
    GameManager::gm->Save();
    world.LoadSceneNow("Homescreen");  // a scene load re-reads what it saved: nothing is damaged
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(Kept(folder.path(), "sav.sav.").size(), 3u) << "the kept files and the new backup";
}

TEST_F(GameManagerTest, ANextStartAfterDamageUsesTheBackup) {
    game::SaveData older(13);
    older.Coins = 40;
    // Saving twice is what creates the backup: the second save keeps the record of the first, 40
    // coins, beside the new one with 90.
    ASSERT_TRUE(game::SaveManager::SaveData(storage, older));
    game::SaveData newer = older;
    newer.Coins = 90;
    ASSERT_TRUE(game::SaveManager::SaveData(storage, newer));
    // No manager has been loaded yet, so there are no running values to keep and the backup is the
    // only source left. What was saved last, the 90 coins, is lost.
    Overwrite(folder / "sav.sav", std::string(20, '\xff'));
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(GameManager::gm->Coins, 40);
}

// Where the file is missing but progress exists, the defaults of a fresh install would lose it: a running
// game whose file disappears keeps its values (and writes them back at the next save), and a start that
// finds only the backup reads the backup.
TEST_F(GameManagerTest, AMissingFileWithProgressElsewhereNeverResetsIt) {
    world.LoadSceneNow("Homescreen");
    GameManager& gm = *GameManager::gm;
    gm.Coins = 300;
    gm.tutorial = true;
    gm.Save();
    gm.Coins = 320;
    gm.Save();
    // With file and backup both gone, the 320 coins exist only in the running manager.
    std::filesystem::remove(folder / "sav.sav");
    std::filesystem::remove(folder / "sav.sav.bak");
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(gm.Coins, 320);
    EXPECT_TRUE(gm.tutorial);
    gm.Save();
    EXPECT_EQ(game::SaveManager::LoadData(storage, 13)->Coins, 320);
}

TEST_F(GameManagerTest, AStartWithOnlyTheBackupReadsIt) {
    game::SaveData older(13);
    older.Coins = 320;
    older.tutorial = true;
    ASSERT_TRUE(game::SaveManager::SaveData(storage, older));
    game::SaveData newer = older;
    newer.Coins = 350;
    ASSERT_TRUE(game::SaveManager::SaveData(storage, newer));
    // Leaves just the backup, which holds the older record. The start must take its 320 coins
    // rather than treat the missing file as a fresh install.
    std::filesystem::remove(folder / "sav.sav");
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(GameManager::gm->Coins, 320);
    EXPECT_TRUE(GameManager::gm->tutorial);
}

TEST_F(GameManagerTest, AnUnknownSkinInTheFileFallsBackToTheFirstSkin) {
    Load(kPersistent);
    GameManager& gm = *GameManager::gm;
    // Valid ids run from 0 to 12, so -1 and 13 are the nearest values outside on either side; the
    // third is far beyond the list.
    for (const int id : {-1, 13, 1 << 30}) {
        game::SaveData data(13);
        data.iterator = id;
        gm.GetValues(data);
        EXPECT_EQ(gm.skin, game::AssetManager::SkinIDs::Norbert) << id;
    }
}

TEST_F(GameManagerTest, WithoutStorageTheValuesLastForTheProcess) {
    // Removed before the first load, so the manager starts without a file to read. Saving then
    // reports failure, yet a later initialisation must not put the values back to the defaults.
    world.services().storage = nullptr;
    world.LoadSceneNow("Homescreen");
    GameManager& gm = *GameManager::gm;
    EXPECT_EQ(game::SaveData(gm), game::SaveData(13));
    gm.Coins = 5;
    EXPECT_FALSE(game::SaveManager::SaveData());
    world.LoadSceneNow("Homescreen");
    EXPECT_EQ(gm.Coins, 5);
}

}  // namespace
