/*
 * Drives a loaded hub with simulated fingers and keys and checks the stick, the drawn joystick and
 * the taps that come out. A test queues input on the world, runs frames so that the touch manager
 * reads it, then looks at the manager's public fields. A finger has to stay down for a while
 * before it becomes a joystick; from then on its direction from the pivot, the point where it was
 * held, gives the stick. After a lift the tests mostly run two frames, one that shows the touch as
 * ended and one without it.
 */
#include <string>
#include <vector>

#include "tests/game/GameTestWorld.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameManager.h"
#include "game/input/JoystickScript.h"
#include "game/input/TouchManager.h"
#include "game/items/InventoryManager.h"

namespace {

using eng::Vec2;
using game::TouchManager;

// Both colliders are boxes 0.8 wide, so the key covers x from 1.6 to 2.4 and y from 2.6 to 3.4.
// The tap cases depend on these edges, and on the crate being far from the key.
class TouchManagerTest : public GameTestWorld {
  protected:
    void SetUp() override {
        LoadHub("", R"({"name": "Key", "tag": "Key", "position": [2, 3],
                        "components": [{"type": "BoxCollider", "size": [0.8, 0.8], "isTrigger": true}]},
                       {"name": "Crate", "tag": "Untouchable", "position": [-2, -3],
                        "components": [{"type": "BoxCollider", "size": [0.8, 0.8]}]})");
        Frame();  // one idle frame, as in play: the hold timer rests at one frame time
    }
    TouchManager& touch() { return *hub().touchInput; }
    // Holds finger 1 still at `at` until it has become a joystick; returns the game time that took.
    float HoldUntilJoystick(Vec2 at) {
        // The finger is still down on return, so the caller can steer with it and has to lift it
        // before using finger 1 afresh.
        world.input().FingerDown(1, at);
        float held = 0.0f;
        // The limit of 2 s ends the loop if no joystick forms. The result is then about 2, which
        // the upper bound in the timing test rejects.
        while (!touch().bStickActive && held < 2.0f) {
            Frame();
            held += kFrame;
        }
        return held;
    }
};

void ExpectVecNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// The finger lifts 200 pixels to the right of where it went down. If so short a touch could steer,
// the stick would be (1, 0) instead of zero.
TEST_F(TouchManagerTest, TouchesOfOneOrTwoFramesNeverSteer) {
    for (const int frames : {1, 2}) {
        SCOPED_TRACE(frames);
        world.input().FingerDown(1, {100.0f, 100.0f});
        for (int i = 0; i < frames; ++i) {
            // With one frame the finger goes down and up within it and shows once, as ended.
            if (i == frames - 1) world.input().FingerUp(1, {300.0f, 100.0f});
            Frame();
            EXPECT_EQ(touch().stick, Vec2());
            EXPECT_FALSE(touch().bStickActive);
        }
        Frames(2);
        EXPECT_EQ(touch().stick, Vec2());
        EXPECT_EQ(touch().iTouchCount, 0);
    }
}

TEST_F(TouchManagerTest, HeldFingerBecomesAJoystickAfterAboutHalfTheThreshold) {
    const Vec2 at{200.0f, 300.0f};
    const float held = HoldUntilJoystick(at);
    // The hold timer counts each frame twice: 0.3 s of threshold is reached after about 0.15 s.
    EXPECT_GE(held, 0.13f);
    EXPECT_LE(held, 0.17f);
    ExpectVecNear(touch().pivot, at);
    EXPECT_EQ(touch().stick, Vec2());  // not written in the frame the joystick forms

    struct Case {
        const char* name;
        Vec2 finger;
        Vec2 stick;
    };
    // The stick is the finger's offset from the pivot (200, 300), scaled to length 1. The offset
    // (700, 700) gives 0.7071 on both axes, and a single pixel down already gives the full (0,
    // -1). A zero offset has no direction and has to give zero.
    const Case cases[] = {
        {"right of the pivot", {260.0f, 300.0f}, {1.0f, 0.0f}},
        {"far beyond the rim", {900.0f, 1000.0f}, {0.70710677f, 0.70710677f}},
        {"below the pivot", {200.0f, 299.0f}, {0.0f, -1.0f}},
        {"on the pivot", at, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.input().FingerMove(1, c.finger);
        Frame();
        ExpectVecNear(touch().stick, c.stick);
        EXPECT_NEAR(touch().GetAxis('m'), c.stick.Length(), 1e-4f);
    }
    world.input().FingerUp(1, at);
    Frames(2);
    EXPECT_EQ(touch().stick, Vec2());
    EXPECT_FALSE(touch().bStickActive);
}

TEST_F(TouchManagerTest, JoystickIsShownAtThePivotWithTheKnobOnItsRim) {
    ASSERT_TRUE(touch().joystick);
    eng::SceneObject& joystick = touch().joystick->object();
    EXPECT_EQ(joystick.parent(), world.Find("Canvas"));
    EXPECT_FALSE(joystick.activeSelf());  // hidden until a finger becomes a joystick

    HoldUntilJoystick({200.0f, 300.0f});
    EXPECT_TRUE(joystick.activeSelf());
    // The finger is 600 pixels above the pivot, yet the knob stops half the height of the base
    // away from it.
    world.input().FingerMove(1, {200.0f, 900.0f});
    Frames(2);
    const eng::RectWidget& base = *touch().joystick->pivot;
    const eng::RectWidget& knob = *touch().joystick->stick;
    ExpectVecNear(base.position(), {200.0f, 300.0f});
    ExpectVecNear(knob.position(), {200.0f, 300.0f + base.size().y / 2.0f});

    world.input().FingerUp(1, {200.0f, 900.0f});
    Frames(2);
    EXPECT_FALSE(joystick.activeSelf());
}

// The finger lifts while the manager is suspended. The stick has to outlast that, and the first
// frame after resuming has to clear it although the touch ended ten frames earlier.
TEST_F(TouchManagerTest, PausedOrAsleepKeepsTheStick) {
    struct Case {
        const char* name;
        void (*suspend)(game::GameMaster&, bool);
    };
    const Case cases[] = {
        {"paused", [](game::GameMaster& h, bool on) { h.gamePaused = on; }},
        {"asleep", [](game::GameMaster& h, bool on) { h.touchInput->SetSleep(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldUntilJoystick({200.0f, 300.0f});
        world.input().FingerMove(1, {250.0f, 300.0f});
        Frame();
        ExpectVecNear(touch().stick, {1.0f, 0.0f});

        c.suspend(hub(), true);
        world.input().FingerUp(1, {250.0f, 300.0f});
        Frames(10);
        ExpectVecNear(touch().stick, {1.0f, 0.0f});
        EXPECT_TRUE(touch().bStickActive);

        c.suspend(hub(), false);
        Frame();
        EXPECT_EQ(touch().stick, Vec2());
        EXPECT_FALSE(touch().bStickActive);
    }
}

TEST_F(TouchManagerTest, QuickTapOnAKeyAnywhereTakesItAndNothingElseDoes) {
    struct Case {
        const char* name;
        Vec2 at;
        float hold;  // seconds the finger stays down before it lifts
        bool cancel;
        bool takesKey;
    };
    // The tap window is longer than the time a joystick takes to form: at 0.26 s the finger has
    // been a joystick since about 0.15 s, and lifting it still takes the key. The point (2.2, 3.2)
    // is 0.2 from the centre on both axes, inside the half width of 0.4, while (2.6, 3.0) is 0.6
    // away and misses.
    const Case cases[] = {
        {"quick tap on the key", ScreenOf(2.0f, 3.0f), 0.06f, false, true},
        {"tap lifted just inside the window", ScreenOf(2.2f, 3.2f), 0.26f, false, true},
        {"long press on the key", ScreenOf(2.0f, 3.0f), 1.0f, false, false},
        {"cancelled tap on the key", ScreenOf(2.0f, 3.0f), 0.06f, true, false},
        {"tap beside the key", ScreenOf(2.6f, 3.0f), 0.06f, false, false},
        {"tap on another collider", ScreenOf(-2.0f, -3.0f), 0.06f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the first success would carry over. The second case taps the
        // same key again, so it relies on the key staying tappable once taken.
        hub().inventory->bGotKey = false;
        world.input().FingerDown(1, c.at);
        RunFor(c.hold);
        if (c.cancel) {
            world.input().CancelAll();
        } else {
            world.input().FingerUp(1, c.at);
        }
        Frames(2);
        EXPECT_EQ(hub().inventory->bGotKey, c.takesKey);
        EXPECT_FALSE(touch().bTapped);
    }
}

TEST_F(TouchManagerTest, OnlyTheFirstFingerSteers) {
    HoldUntilJoystick({200.0f, 300.0f});
    // Finger 2 is straight below the pivot and would give (0, -1) if it steered. It still counts
    // as a touch.
    world.input().FingerDown(2, {200.0f, 100.0f});
    world.input().FingerMove(1, {300.0f, 300.0f});
    Frame();
    ExpectVecNear(touch().stick, {1.0f, 0.0f});
    EXPECT_EQ(touch().iTouchCount, 2);

    world.input().FingerUp(2, {200.0f, 100.0f});
    Frames(2);
    ExpectVecNear(touch().stick, {1.0f, 0.0f});

    // When the first finger lifts and another stays, the other steers from the old pivot.
    world.input().FingerDown(3, {200.0f, 500.0f});
    // Finger 3 is seen while finger 1 is still down, so the touches overlap and the joystick
    // passes on without a new hold.
    Frame();
    world.input().FingerUp(1, {300.0f, 300.0f});
    Frames(2);
    ExpectVecNear(touch().pivot, {200.0f, 300.0f});
    ExpectVecNear(touch().stick, {0.0f, 1.0f});
}

// The persistent manager holds the joystick setting; it survives the scene load of the hub.
class TouchManagerSettingTest : public TouchManagerTest {
  protected:
    // The manager has to exist before the hub loads. A failed assertion here also keeps the test
    // body from running, so gm() can dereference the pointer.
    void SetUp() override {
        world.CreateObject("GameManager").AddComponent<game::GameManager>();
        ASSERT_TRUE(game::GameManager::gm);
        TouchManagerTest::SetUp();
    }
    game::GameManager& gm() { return *game::GameManager::gm; }
};

TEST_F(TouchManagerSettingTest, WithTheJoystickSettingOffSteeringWorksAndNothingIsDrawn) {
    gm().joystick = false;
    // The hold still ends in an active stick with the setting off, because steering does not
    // depend on the joystick being drawn.
    HoldUntilJoystick({200.0f, 300.0f});
    world.input().FingerMove(1, {200.0f, 400.0f});
    Frame();
    ExpectVecNear(touch().stick, {0.0f, 1.0f});
    EXPECT_FALSE(touch().joystick->object().activeSelf());
}

TEST_F(TouchManagerSettingTest, TheToggleFlipsTheSettingAndHidesAJoystickThatIsUp) {
    HoldUntilJoystick({200.0f, 300.0f});
    eng::SceneObject& joystick = touch().joystick->object();
    ASSERT_TRUE(joystick.activeSelf());
    touch().JoystickButton();
    EXPECT_FALSE(gm().joystick);
    // Otherwise it would stay on the screen: with the setting off nothing hides it when the finger lifts.
    EXPECT_FALSE(joystick.activeSelf());
    world.input().FingerUp(1, {200.0f, 300.0f});
    Frames(2);

    touch().JoystickButton();
    EXPECT_TRUE(gm().joystick);
    HoldUntilJoystick({100.0f, 300.0f});
    EXPECT_TRUE(joystick.activeSelf());
}

// The keys write the stick directly and leave bStickActive false. They stay down through the
// finger's touch, so the diagonal comes back once the finger is gone, with no new key press.
TEST_F(TouchManagerTest, DirectionKeysSteerLikeAHeldJoystickUntilAFingerIsDown) {
    eng::Input& input = world.input();
    input.KeyDown(eng::Key::Right);
    Frame();
    EXPECT_EQ(touch().stick, Vec2(1.0f, 0.0f));
    input.KeyDown(eng::Key::Up);
    Frame();
    ExpectVecNear(touch().stick, {0.70710677f, 0.70710677f});  // length 1, as a finger's
    EXPECT_FALSE(touch().bStickActive);

    // A finger takes over: from its first frame the stick is the finger's (zero until it is a joystick).
    input.FingerDown(1, {200.0f, 300.0f});
    Frame();
    EXPECT_EQ(touch().stick, Vec2());
    input.FingerUp(1, {200.0f, 300.0f});
    Frames(2);
    ExpectVecNear(touch().stick, {0.70710677f, 0.70710677f});

    // Paused, the stick keeps its value; released keys stop the player.
    hub().gamePaused = true;
    input.KeyUp(eng::Key::Right);
    input.KeyUp(eng::Key::Up);
    Frame();
    ExpectVecNear(touch().stick, {0.70710677f, 0.70710677f});
    hub().gamePaused = false;
    Frame();
    EXPECT_EQ(touch().stick, Vec2());
}

TEST_F(TouchManagerTest, GetAxisReadsTheStick) {
    touch().stick = {0.6f, -0.8f};
    // M is the length of the stick, here the root of 0.36 + 0.64, which is 1. Letters work in
    // either case, and an unknown one reads as 0.
    const std::pair<char, float> cases[] = {{'M', 1.0f},  {'m', 1.0f},  {'X', 0.6f}, {'x', 0.6f},
                                            {'Y', -0.8f}, {'y', -0.8f}, {'z', 0.0f}, {'\0', 0.0f}};
    for (const auto& [axis, value] : cases)
        EXPECT_NEAR(touch().GetAxis(axis), value, 1e-6f) << axis;
}

TEST_F(TouchManagerTest, InitResetsTheStateAndWorksWithoutAJoystick) {
    touch().stick = {1.0f, 0.0f};
    touch().sleep = true;
    touch().bStickActive = true;
    touch().fTimer = 5.0f;
    touch().Init();
    EXPECT_EQ(touch().stick, Vec2());
    EXPECT_FALSE(touch().sleep);
    EXPECT_FALSE(touch().bStickActive);
    EXPECT_EQ(touch().fTimer, 0.0f);

    touch().joystick = nullptr;
    touch().SetJoyStickActive(true);  // nothing to show
    // The time is above zero because Init cleared bStickActive, so at least one frame runs, here
    // with no joystick object to place or show.
    EXPECT_GT(HoldUntilJoystick({200.0f, 300.0f}), 0.0f);
}

}  // namespace
