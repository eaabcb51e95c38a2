/*
 * Drives the in-game display through a loaded hub and checks what reaches the widgets: countdown,
 * score, hearts, the game over screen, toggle labels and item icons. The tests set the state the
 * display reads from (timer, stats, saved settings), then call an update method directly or let
 * frames run, and read text, colour, scale and active flags back by widget path. Timed effects are
 * checked by adding up simulated time, so the lengths given to RunFor matter. State set early in a
 * test carries over into its later steps, which makes their order part of the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Animator.h"
#include "engine/ui/UiText.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/input/TouchManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/HealthbarScript.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using Item = game::AssetManager::ItemIDs;
using game::UIManager;

// The accessors look up the hub's parts and the widgets on every call, so a test can change state
// between two checks and still read the current widget.
class UIManagerTest : public HudFixture {
  protected:
    void SetUp() override { LoadHud(); }
    UIManager& ui() { return *hub().ui; }
    eng::UiText& Text(const std::string& path) { return *Widget(path).GetComponent<eng::UiText>(); }
    bool Shown(const std::string& path) { return Widget(path).activeSelf(); }
    // Which of the three hearts are shown, first to third, as "110".
    std::string Hearts() {
        std::string shown;
        for (const char* h : {"Hearts/H1", "Hearts/H2", "Hearts/H3"})
            shown += Shown(h) ? '1' : '0';
        return shown;
    }
    game::HealthbarScript& hb() { return *ui().hb; }
};

TEST_F(UIManagerTest, CountdownDigitsColourAndPulse) {
    struct Case {
        float t;
        bool timeAdded;
        const char* text;
        eng::Color color;
        float scale;
    };
    // The text is the time without its fraction and the scale is that fraction, so a digit shrinks
    // to nothing as its second runs out: 3.99 shows "3" at 0.99, 0.25 shows "0" at 0.25. White
    // turns red at exactly 4.0, while 4.01 is still white. Added time gives green even at 2.0,
    // where red would otherwise apply.
    const Case cases[] = {
        {10.5f, false, "10", UIManager::kWhite, 0.5f}, {4.01f, false, "4", UIManager::kWhite, 0.01f},
        {4.0f, false, "4", UIManager::kRed, 0.0f},     {3.99f, false, "3", UIManager::kRed, 0.99f},
        {0.25f, false, "0", UIManager::kRed, 0.25f},   {10.5f, true, "10", UIManager::kGreen, 0.5f},
        {2.0f, true, "2", UIManager::kGreen, 0.0f},
    };
    game::TimerManager& timer = *hub().timer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        timer.gotTime = c.timeAdded;
        ui().UpdateCountdown(c.t);
        EXPECT_EQ(Text("Countdown").text(), c.text);
        EXPECT_EQ(Text("Countdown").color(), c.color);
        // A tolerance is needed because the fraction comes from float arithmetic: 4.01f less 4 is
        // not exactly 0.01f.
        EXPECT_NEAR(Widget("Countdown").localScale().x, c.scale, 1e-4f);
        EXPECT_EQ(Widget("Countdown").localScale().x, Widget("Countdown").localScale().y);
    }
    timer.fCriticalThreshold = 5.0f;  // red from 6 s
    // The last case left this flag set, and green wins over red, so it has to be cleared before
    // red can be seen.
    timer.gotTime = false;
    ui().UpdateCountdown(6.0f);
    EXPECT_EQ(Text("Countdown").color(), UIManager::kRed);

    // The tutorial's countdown stands at a room's whole time: shown at full size, not shrunk to nothing, and
    // in white, since a time-added highlight would never fade there.
    hub().bTutorial = true;
    timer.gotTime = true;
    ui().UpdateCountdown(10.0f);
    EXPECT_EQ(Text("Countdown").text(), "10");
    EXPECT_EQ(Text("Countdown").color(), UIManager::kWhite);
    EXPECT_EQ(Widget("Countdown").localScale(), eng::Vec3(1.0f, 1.0f, 1.0f));
}

TEST_F(UIManagerTest, EachUnpausedFrameShowsTheCountdownAndScoreAndPausedFramesFreezeThem) {
    // Three quarters of a second above 12 leaves room for the time a frame may take off: the
    // digits still read "12" after it.
    hub().timer->SetTime(12.75f);
    hub().timer->gotTime = false;
    hub().stats->iScore = 4;
    Frame();
    EXPECT_EQ(Text("Countdown").text(), "12");
    EXPECT_EQ(Text("Score").text(), "score: 4");
    hub().PauseGame();
    EXPECT_TRUE(Shown("Pause"));
    // Both sources change during the pause, so the old texts below show that the widgets were not
    // rewritten. The first frame after the pause picks up both new values.
    hub().stats->iScore = 5;
    hub().timer->SetTime(3.5f);
    RunFor(0.5f);
    EXPECT_EQ(Text("Countdown").text(), "12");
    EXPECT_EQ(Text("Score").text(), "score: 4");
    hub().EndPause();
    EXPECT_FALSE(Shown("Pause"));
    Frame();
    EXPECT_EQ(Text("Countdown").text(), "3");
    EXPECT_EQ(Text("Score").text(), "score: 5");
}

TEST_F(UIManagerTest, HeartsFor5_0AndMinus1) {
    struct Case {
        int lives;
        const char* shown;
    };
    // The hearts carry over from one case to the next, so the order makes them come back as well
    // as go: 0 to 3 lights them again, and -1 to 2 lights two. Counts above three or below zero
    // act like three and zero.
    for (const Case c :
         {Case{5, "111"}, Case{0, "000"}, Case{3, "111"}, Case{-1, "000"}, Case{2, "110"}, Case{1, "100"}}) {
        SCOPED_TRACE(c.lives);
        hb().UpdateHearts(c.lives);
        // Longer than the half second a lost heart stays on screen, so pending hides are done
        // before the hearts are read.
        RunFor(0.6f);
        EXPECT_EQ(Hearts(), c.shown);
    }
}

TEST_F(UIManagerTest, ALostHeartPlaysItsLossForHalfASecondThenHides) {
    eng::SceneObject& third = Widget("Hearts/H3");
    hb().UpdateHearts(2);
    EXPECT_TRUE(third.GetComponent<eng::Animator>()->GetBool("Die"));
    RunFor(0.2f);
    EXPECT_EQ(third.GetComponent<eng::Animator>()->currentState(), "Break");
    // 0.2 + 0.26 = 0.46 s after the loss, just short of the half second; the 0.06 s below brings
    // it to 0.52 s, just past it.
    RunFor(0.26f);
    EXPECT_TRUE(third.activeSelf());
    RunFor(0.06f);
    EXPECT_FALSE(third.activeSelf());

    // A heart activated again within its half second stays: the pending hide finds it alive.
    hb().UpdateHearts(3);
    EXPECT_TRUE(third.activeSelf());
    hb().UpdateHearts(2);
    RunFor(0.3f);
    hb().UpdateHearts(3);
    // Runs to 0.9 s after the loss, well past the 0.5 s at which the pending hide comes due.
    RunFor(0.6f);
    EXPECT_TRUE(third.activeSelf());
    EXPECT_FALSE(third.GetComponent<eng::Animator>()->GetBool("Die"));
    EXPECT_EQ(third.GetComponent<eng::Animator>()->currentState(), "Full");

    // Lost twice in a row (a hit at one heart, then revival refused and another hit): hidden half a second
    // after the last loss, not after the first.
    hb().UpdateHearts(2);
    RunFor(0.3f);
    hb().UpdateHearts(3);
    hb().UpdateHearts(2);
    // Now 0.6 s after the first loss but 0.3 s after the second, so a hide counted from the first
    // would show here. The last run reaches 0.6 s after the second.
    RunFor(0.3f);
    EXPECT_TRUE(third.activeSelf());
    RunFor(0.3f);
    EXPECT_FALSE(third.activeSelf());
}

TEST_F(UIManagerTest, TheGameOverScreenShowsTheScoreAndTheNewHighScoreCaptionOnlyWhenBeaten) {
    struct Case {
        int hiScore;
        int score;
        bool beaten;
    };
    // Equalling the high score does not beat it, and neither does a score of 0 against a high
    // score of 0.
    for (const Case c : {Case{7, 7, false}, Case{7, 8, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.score);
        gm().HiScore = c.hiScore;
        hub().stats->iScore = c.score;
        ui().UpdateGameOverScreen(true);
        EXPECT_TRUE(Shown("GameOver"));
        EXPECT_EQ(Text("GameOver/FinalScore").text(), std::to_string(c.score));
        EXPECT_EQ(Shown("GameOver/NewHiScore"), c.beaten);
        EXPECT_EQ(Shown("GameOver/YourScore"), !c.beaten);
        EXPECT_FALSE(Shown("Countdown"));
        EXPECT_FALSE(Shown("Score"));
        EXPECT_FALSE(Shown("Hearts"));
        // Puts the countdown, score and hearts back, so the next case starts from the normal
        // display again.
        ui().ResetManager();
        EXPECT_FALSE(Shown("GameOver"));
        EXPECT_TRUE(Shown("Countdown") && Shown("Score") && Shown("Hearts"));
    }

    // The hub asks before it credits the run, so the caption compares with the old high score.
    gm().HiScore = 2;
    hub().stats->iScore = 3;
    hub().GameOver();
    EXPECT_TRUE(Shown("GameOver/NewHiScore"));
    EXPECT_EQ(gm().HiScore, 3);
}

// A death there gives the room back with full hearts instead: the tutorial never stays paused on nothing.
TEST_F(UIManagerTest, InTheTutorialTheGameOverScreenNeverOpens) {
    hub().bTutorial = true;
    hub().stats->iHealth = 0;
    hub().GameOver();
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_FALSE(hub().over());
    EXPECT_EQ(hub().stats->iHealth, 3);
    EXPECT_FALSE(Shown("GameOver"));
    EXPECT_TRUE(Shown("Countdown"));
}

TEST_F(UIManagerTest, InitLabelsTheTogglesWritesTheCoinsAndHidesTheRevivalWindow) {
    EXPECT_FALSE(Shown("Revival"));  // authored active
    EXPECT_EQ(Text("Sound/Label").text(), "Sound: On");
    EXPECT_EQ(Text("Joystick/Label").text(), "Joystick: On");
    EXPECT_EQ(Text("Coins").text(), "0");

    hub().sound->SoundButton();
    EXPECT_TRUE(gm().mute);
    EXPECT_EQ(Text("Sound/Label").text(), "Sound: Off");
    // The setting and its label have to change together; the second press below shows that the
    // button toggles rather than just switching off.
    hub().touchInput->JoystickButton();
    EXPECT_FALSE(gm().joystick);
    EXPECT_EQ(Text("Joystick/Label").text(), "Joystick: Off");
    hub().touchInput->JoystickButton();
    EXPECT_EQ(Text("Joystick/Label").text(), "Joystick: On");

    ui().SetRevivalWindow(true);
    EXPECT_TRUE(Shown("Revival"));
    ui().CloseRevivalWindow();
    EXPECT_FALSE(Shown("Revival"));
}

class UIManagerIconTest : public HudFixture {
  protected:
    // Any template serves as an icon here; the icons' looks come with the items.
    void SetUp() override {
        // The icon templates are named in the hub's own data, so they must be given at load;
        // setting them in a test body would come after the icons are made.
        LoadHub(
            R"("bombIconTemplate": "HudHeart", "keyIconTemplate": "HudHeart", "brickIconTemplate": "HudHeart")");
    }
};

TEST_F(UIManagerIconTest, IconsAreMadeHiddenUnderTheCanvasAndShownByItemKind) {
    UIManager& ui = *hub().ui;
    ASSERT_TRUE(ui.bombIcon && ui.keyIcon && ui.brickIcon);
    EXPECT_FALSE(ui.fireIcon);  // no template, no icon
    EXPECT_EQ(ui.bombIcon->parent(), world.Find("Canvas"));
    EXPECT_FALSE(ui.bombIcon->activeSelf());

    // None of these kinds may light one of the three icons, not even the two other bomb kinds: the
    // bomb icon answers to BombN.
    for (const Item kind :
         {Item::BombS, Item::BombU, Item::Egg, Item::HourglassN, Item::Diamond, Item::FireRune})
        ui.SetIcon(kind, true);
    EXPECT_FALSE(ui.bombIcon->activeSelf() || ui.keyIcon->activeSelf() || ui.brickIcon->activeSelf());

    ui.SetIcon(Item::BombN, true);
    EXPECT_TRUE(ui.bombIcon->activeSelf());
    ui.SetIcon(Item::BombN, false);
    EXPECT_FALSE(ui.bombIcon->activeSelf());
    ui.SetActive(ui.keyIcon, true);
    EXPECT_TRUE(ui.keyIcon->activeSelf());
    // The result is the address of the manager's icon field, not the icon object, and null for a
    // kind that has no field.
    EXPECT_EQ(ui.IconOf(Item::Brick), &ui.brickIcon);
    EXPECT_EQ(ui.IconOf(Item::HourglassU), nullptr);
}

}  // namespace
