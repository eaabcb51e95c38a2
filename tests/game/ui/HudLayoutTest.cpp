/*
 * Loads whole scenes and checks the HUD in them: its bindings, its geometry on several screens,
 * and what the game-over screen says. The layout tests run once for each scene name and compare
 * rectangles in screen pixels after setting the screen size and insets on the world's input. The
 * game scene tests instead set up a run's score, coins and time, let the run end, and read the
 * texts and the active flags of the widgets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/HealthbarScript.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

// The HUD of the real game and tutorial scenes on portrait phone screens from 9:16 to 20:9, with and without
// a notch.
struct Screen {
    const char* name;
    eng::Vec2 size;
    eng::Input::Insets insets;
};

class HudLayoutTest : public GameTestWorld, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { world.LoadSceneNow(GetParam()); }
    game::UIManager& ui() { return *hub().ui; }
    // A path that isn't found is recorded as a failure and gives an empty rectangle, so the other
    // checks still run. An object that is found must have a RectWidget.
    eng::Rect RectOf(const std::string& path) {
        eng::SceneObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<eng::RectWidget>()->screenRect() : eng::Rect{};
    }
    // Allows half a pixel on each side for rounding: with the outer edge at 100, an inner edge at
    // 99.6 still counts as inside and one at 99.4 does not.
    static bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
        return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
               inner.max.x <= outer.max.x + 0.5f && inner.max.y <= outer.max.y + 0.5f;
    }
    // The comparisons are strict, so rectangles that merely touch don't overlap: one ending at x =
    // 100 and another starting at x = 100 are apart.
    static bool Overlap(const eng::Rect& a, const eng::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
};

TEST_P(HudLayoutTest, EveryWidgetIsBoundAndTheRevivalWindowStartsHidden) {
    game::UIManager& u = ui();
    EXPECT_TRUE(u.countdown && u.activeScore && u.Mute && u.JoyStickButton && u.CoinsBalance &&
                u.PauseScreen && u.GameOverScreen && u.gameOverScore && u.yourScore && u.newHiScore &&
                u.revivalwindow);
    ASSERT_TRUE(u.hb);
    // The assets and the UI must refer to the same health bar, or a change made through one would
    // not show on the bar reached through the other.
    EXPECT_EQ(hub().assets->health.get(), u.hb.get());
    EXPECT_TRUE(u.hb->h1 && u.hb->h2 && u.hb->h3);
    EXPECT_FALSE(u.revivalwindow->activeSelf());
    EXPECT_FALSE(u.PauseScreen->activeSelf());
    EXPECT_FALSE(u.GameOverScreen->activeSelf());
    EXPECT_EQ(u.activeScore->text(), "score: 0");
}

TEST_P(HudLayoutTest, TheHudStaysInsideTheSafeAreaWithoutOverlapsAndReadableOnPhoneScreens) {
    const Screen screens[] = {
        {"540x960", {540, 960}, {}},
        {"1080x1920", {1080, 1920}, {}},
        {"1080x2400 (20:9)", {1080, 2400}, {}},
        {"1170x2532 with a notch", {1170, 2532}, {0, 0, 141, 102}},
    };
    const char* const hud[] = {"Canvas/Hearts", "Canvas/Coins",       "Canvas/Timer",
                               "Canvas/Score",  "Canvas/PauseButton", "Canvas/ItemSlot"};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        // The input keeps its size and insets between passes, so both are set for every screen,
        // and before the canvas rectangle and the widgets' rectangles are read.
        world.input().SetScreenSize(s.size);
        world.input().SetSafeAreaInsets(s.insets);
        const eng::Canvas& canvas = *world.FindFirst<eng::Canvas>();
        const eng::Rect safe = canvas.rect();
        std::vector<eng::Rect> rects;
        for (const char* path : hud) {
            rects.push_back(RectOf(path));
            EXPECT_TRUE(Inside(rects.back(), safe)) << path;
        }
        // Starting j at i + 1 takes each pair once and never compares a widget with itself; the
        // six widgets make 15 pairs.
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << hud[i] << " and " << hud[j];
        }
        // The held item's icon sits in its slot; the key, a control of its own, beside it on the screen.
        for (const eng::Ref<eng::SceneObject>* icon : {&ui().bombIcon, &ui().psyCrossbowIcon}) {
            ASSERT_TRUE(*icon);
            EXPECT_TRUE(
                Inside((*icon)->GetComponent<eng::RectWidget>()->screenRect(), RectOf("Canvas/ItemSlot")));
        }
        // The key isn't in the list above, so it gets its own checks against the safe area and
        // against each of the listed widgets.
        ASSERT_TRUE(ui().keyIcon);
        const eng::Rect key = ui().keyIcon->GetComponent<eng::RectWidget>()->screenRect();
        EXPECT_TRUE(Inside(key, safe));
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_FALSE(Overlap(key, rects[i])) << "the key and " << hud[i];
        for (const char* panel :
             {"Screens/PauseScreen/Panel", "Screens/GameOverScreen/Panel", "Screens/RevivalWindow/Panel"})
            EXPECT_TRUE(Inside(RectOf(panel), safe)) << panel;

        // Readable at a glance and easy to hit: the countdown's digits at least a sixth of the safe area's
        // width tall, the pause button at least a seventh of it wide (about 9 mm on a phone).
        const float width = safe.size().x;
        // The font size is in canvas units, and the scale factor turns it into screen pixels to
        // match the safe area's width. A safe width of 540 asks for digits of at least 90 pixels
        // and a pause button of at least about 77.
        EXPECT_GE(ui().countdown->fontSize() * canvas.scaleFactor(), width / 6.0f);
        const eng::Vec2 pause = RectOf("Canvas/PauseButton").size();
        // The shorter side is measured, so a wide but flat button would fail.
        EXPECT_GE(std::min(pause.x, pause.y), width / 7.0f);
    }
}

// Each layout test runs for both scenes, so the two must keep the same object paths; a widget
// renamed in just one of them fails there.
INSTANTIATE_TEST_SUITE_P(Scenes, HudLayoutTest, ::testing::Values("GameScene", "Tutorial"));

}  // namespace

class GameSceneHudTest : public GameTestWorld {};

TEST_F(GameSceneHudTest, WhenTimeRunsOutTheGameOverScreenShowsTheScoreOverAHiddenHud) {
    world.LoadSceneNow("GameScene");
    game::UIManager& ui = *hub().ui;
    hub().stats->iScore = 3;
    // After the first 0.3 seconds about 0.2 remain: the digit already reads 0, but the run must go
    // on until the time itself is used up. The second 0.3 seconds carry it past the end.
    hub().timer->SetTime(0.5f);
    RunFor(0.3f);
    EXPECT_EQ(ui.countdown->text(), "0");
    EXPECT_FALSE(ui.GameOverScreen->activeSelf());
    RunFor(0.3f);
    ASSERT_TRUE(hub().gamePaused);
    EXPECT_TRUE(ui.GameOverScreen->activeSelf());
    EXPECT_EQ(ui.gameOverScore->text(), "3");
    EXPECT_TRUE(ui.newHiScore->object().activeSelf());  // a first run beats the saved 0
    EXPECT_FALSE(ui.countdown->object().activeSelf());
    EXPECT_FALSE(ui.hb->object().activeSelf());
    EXPECT_FALSE(ui.activeScore->object().activeSelf());
}

// The game-over screen's lines beside the score: the best score, the run's coins, the rooms cleared and how
// the run ended.
TEST_F(GameSceneHudTest, TheGameOverScreenSaysTheBestTheRunsCoinsTheRoomsClearedAndHowTheRunEnded) {
    struct Case {
        const char* how;
        int saved, score, coins;
        const char* best;
        const char* cause;
    };
    // The first case keeps the saved best, as 3 doesn't beat 7; in the second, 5 replaces 2. The
    // second also has no coins, and its line must still read 0.
    for (const Case c : {Case{"time", 7, 3, 4, "Best: 7", "Out of time"},
                         Case{"hearts", 2, 5, 0, "Best: 5", "Out of hearts"}}) {
        SCOPED_TRACE(c.how);
        world.LoadSceneNow("GameScene");
        ASSERT_TRUE(game::GameManager::gm);
        // Set in every pass, after the scene is loaded, because the manager persists across scenes
        // and would otherwise bring the previous case's best score along.
        game::GameManager::gm->HiScore = c.saved;
        hub().stats->iScore = c.score;
        hub().stats->Coins = c.coins;
        if (std::string(c.how) == "time") {
            hub().timer->SetTime(0.2f);
            RunFor(0.5f);
        } else {
            hub().stats->iHealth = 0;  // the last heart gone, no revival taken
            // The run is ended directly and no time passes first, so the clock has not run out and
            // the empty hearts are what the cause line has to go by.
            hub().GameOver();
        }
        ASSERT_TRUE(hub().ui->GameOverScreen->activeSelf());
        // A missing line fails under its own name and reads as empty, so the remaining lines are
        // still checked.
        const auto text = [&](const char* name) {
            const eng::SceneObject* o = world.Find(std::string("Screens/GameOverScreen/Panel/") + name);
            EXPECT_NE(o, nullptr) << name;
            return o ? o->GetComponent<eng::UiText>()->text() : std::string();
        };
        EXPECT_EQ(text("Best"), c.best);
        EXPECT_EQ(text("RunCoins"), "Coins this run: " + std::to_string(c.coins));
        EXPECT_EQ(text("Rooms"), "Rooms cleared: " + std::to_string(c.score));
        EXPECT_EQ(text("Cause"), c.cause);
    }
}
