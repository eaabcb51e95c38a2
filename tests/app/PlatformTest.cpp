#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TouchScript.h"

namespace eng {
namespace {

SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformConfig config;
        config.headless = true;
        platform.Open(config);
    }
    // Delivers events as they would come from SDL's queue, then builds the frame's touch list.
    const std::vector<Touch>& Deliver(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events)
            platform.HandleEvent(e, input);
        input.BeginFrame();
        return input.touches();
    }

    Platform platform;
    Input input;
};

TEST_F(PlatformTest, HeadlessCanvasIsThePortraitScreen) {
    EXPECT_EQ(platform.OutputSize(), (Vec2{540, 960}));
    input.SetScreenSize({1, 1});
    platform.PumpEvents(input);
    EXPECT_EQ(input.screenSize(), (Vec2{540, 960}));
    EXPECT_FALSE(platform.paused());
}

TEST_F(PlatformTest, FingersArriveInPixelsFromTheBottomLeft) {
    auto touches = Deliver({Finger(SDL_FINGERDOWN, 3, 0, 0.25f, 0.25f)});
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, (Vec2{135, 720}));

    touches = Deliver({Finger(SDL_FINGERMOTION, 3, 0, 0.5f, 1.0f)});
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[0].position, (Vec2{270, 0}));

    // The mouse held down may leave the window; the finger stays on its edge.
    touches = Deliver({Finger(SDL_FINGERMOTION, 3, 0, 1.4f, -0.2f)});
    EXPECT_EQ(touches[0].position, (Vec2{540, 960}));

    touches = Deliver({Finger(SDL_FINGERUP, 3, 0, 0.5f, 0.5f)});
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[0].position, (Vec2{270, 480}));
    EXPECT_TRUE(Deliver({}).empty());
}

TEST_F(PlatformTest, MouseEventsAreDroppedSoAClickCountsOnce) {
    // What SDL sends for one mouse press with the mouse-as-touch hint: the mouse event and the finger event
    // it makes from it.
    SDL_Event button;
    SDL_zero(button);
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 270;
    button.button.y = 480;
    SDL_Event synthesised = button;
    synthesised.button.which = SDL_TOUCH_MOUSEID;  // a mouse event SDL made up from a touch
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    const auto& touches =
        Deliver({button, synthesised, motion, Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)});
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].position, (Vec2{270, 480}));
    // Mouse events alone make no touch.
    Deliver({Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)});
    EXPECT_TRUE(Deliver({button, motion}).empty());
}

TEST_F(PlatformTest, EachDeviceFingerIsItsOwnTouch) {
    // Finger 0 of two devices (a touch screen and the mouse) are two touches; their ids differ, and stay
    // clear of the numbers scripted touches use.
    const auto& touches = Deliver(
        {Finger(SDL_FINGERDOWN, 1, 0, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.9f, 0.9f)});
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NE(touches[0].id, touches[1].id);
    EXPECT_GE(touches[0].id, 1LL << 32);
    EXPECT_GE(touches[1].id, 1LL << 32);
    EXPECT_EQ(platform.fingerDownCount(), 2);
    // A move or lift of a finger never seen going down is ignored.
    EXPECT_EQ(
        Deliver({Finger(SDL_FINGERUP, 5, 2, 0.5f, 0.5f), Finger(SDL_FINGERMOTION, 5, 3, 0.5f, 0.5f)}).size(),
        2u);
    EXPECT_EQ(platform.fingerDownCount(), 2);
}

TEST_F(PlatformTest, FocusAndMinimiseDecidePauseAndCancelTouches) {
    Deliver({Finger(SDL_FINGERDOWN, 1, 0, 0.5f, 0.5f)});
    auto touches = Deliver({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(platform.paused());
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Canceled);
    // Its lift, arriving later, finds nothing to lift.
    EXPECT_TRUE(Deliver({Finger(SDL_FINGERUP, 1, 0, 0.5f, 0.5f)}).empty());

    Deliver({Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_FALSE(platform.paused());
    Deliver({Window(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_TRUE(platform.paused());
    Deliver({Window(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(platform.paused());
    // Minimised and unfocused: both must clear before the game goes on.
    Deliver({Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_LOST),
             Window(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_TRUE(platform.paused());
    Deliver({Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_FALSE(platform.paused());

    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    Deliver({quit});
    EXPECT_TRUE(platform.quitRequested());
}

TEST_F(PlatformTest, ArrowsAndWasdSteerAndEscapeIsTheBackGesture) {
    Deliver({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT)});
    EXPECT_EQ(input.keyDirection(), Vec2(1.0f, 0.0f));
    Deliver({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)});
    EXPECT_NEAR(input.keyDirection().Length(), 1.0f, 1e-6f);  // a diagonal is a full stick too
    EXPECT_GT(input.keyDirection().y, 0.0f);
    Deliver({KeyEvent(SDL_KEYUP, SDL_SCANCODE_RIGHT), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_S)});
    EXPECT_EQ(input.keyDirection(), Vec2());  // up and down cancel out
    EXPECT_FALSE(input.backPressed());

    // The back gesture shows in one frame only; a held key's repeats are no new presses.
    Deliver({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)});
    EXPECT_TRUE(input.backPressed());
    Deliver({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true)});
    EXPECT_FALSE(input.backPressed());
    Deliver({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)});
    EXPECT_TRUE(input.backPressed());

    // Losing focus lets go of the held keys, whose ends will never arrive.
    Deliver({KeyEvent(SDL_KEYUP, SDL_SCANCODE_S), KeyEvent(SDL_KEYUP, SDL_SCANCODE_W),
             KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A)});
    EXPECT_EQ(input.keyDirection(), Vec2(-1.0f, 0.0f));
    Deliver({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(input.keyDirection(), Vec2());
}

TEST_F(PlatformTest, PausedLoopStopsGameTimeAndAudioAndResumesWhereItWas) {
    World world;
    Audio audio;
    GameLoop::Parts parts;
    parts.platform = &platform;
    parts.world = &world;
    parts.audio = &audio;
    GameLoop loop(parts);
    auto push = [](Uint8 what) {
        SDL_Event e = Window(what);
        SDL_PushEvent(&e);
    };

    EXPECT_TRUE(loop.Frame(0.05f));
    EXPECT_TRUE(loop.Frame(0.05f));
    EXPECT_NEAR(world.time(), 0.1, 1e-6);

    push(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(loop.Frame(0.05f));
    EXPECT_FALSE(loop.Frame(0.05f));
    EXPECT_TRUE(loop.paused());
    EXPECT_TRUE(audio.paused());
    EXPECT_NEAR(world.time(), 0.1, 1e-6);
    EXPECT_EQ(world.frameCount(), 2);

    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(loop.Frame(0.05f));
    EXPECT_FALSE(audio.paused());
    EXPECT_NEAR(world.time(), 0.15, 1e-6);

    // A hidden page pauses the same way, whatever the window says.
    loop.SetHidden(true);
    EXPECT_FALSE(loop.Frame(0.05f));
    EXPECT_TRUE(audio.paused());
    loop.SetHidden(false);
    EXPECT_TRUE(loop.Frame(0.05f));
    EXPECT_EQ(loop.framesRun(), 4);
    EXPECT_NEAR(world.time(), 0.2, 1e-6);
}

TEST_F(PlatformTest, HidingThePageCancelsTouchesLikeLosingFocus) {
    World world;
    GameLoop::Parts parts;
    parts.platform = &platform;
    parts.world = &world;
    GameLoop loop(parts);
    Input& touches = world.input();
    platform.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0, 0.5f, 0.5f), touches);
    touches.BeginFrame();
    ASSERT_EQ(touches.touchCount(), 1);
    const long long first = touches.GetTouch(0).id;

    loop.SetHidden(true);
    touches.BeginFrame();
    ASSERT_EQ(touches.touchCount(), 1);
    EXPECT_EQ(touches.GetTouch(0).phase, TouchPhase::Canceled);
    // The cancelled finger's later events find nothing; the next press of it is a new touch.
    platform.HandleEvent(Finger(SDL_FINGERMOTION, 1, 0, 0.6f, 0.6f), touches);
    touches.BeginFrame();
    EXPECT_EQ(touches.touchCount(), 0);
    loop.SetHidden(false);
    platform.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0, 0.5f, 0.5f), touches);
    touches.BeginFrame();
    ASSERT_EQ(touches.touchCount(), 1);
    EXPECT_EQ(touches.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NE(touches.GetTouch(0).id, first);
}

TEST_F(PlatformTest, HiddenTimeIsNotGameTimeEvenWhenNoTickRanWhileHidden) {
    // A browser stops calling the loop while its page is hidden; the frame after the page is shown again
    // must not count the hidden time (which would be a whole capped frame here).
    World world;
    GameLoop::Parts parts;
    parts.platform = &platform;
    parts.world = &world;
    GameLoop loop(parts);
    ASSERT_TRUE(loop.Tick());
    loop.SetHidden(true);
    SDL_Delay(static_cast<Uint32>(World::kMaxFrameTime * 1500.0f));
    loop.SetHidden(false);
    ASSERT_TRUE(loop.Tick());
    EXPECT_LT(world.time(), World::kMaxFrameTime * 0.5);
}

TEST_F(PlatformTest, LoopFeedsScriptedTouchesByGameTimeNotFrames) {
    World world;
    TouchScript script = TouchScript::Parse("0.15 down 1 10 20\n", "t.txt");
    GameLoop::Parts parts;
    parts.platform = &platform;
    parts.world = &world;
    parts.touchScript = &script;
    GameLoop loop(parts);

    loop.Frame(0.1f);
    EXPECT_EQ(world.input().touchCount(), 0);
    // Paused frames do not move the script on either.
    loop.SetHidden(true);
    loop.Frame(0.1f);
    loop.SetHidden(false);
    EXPECT_EQ(world.input().touchCount(), 0);
    loop.Frame(0.1f);
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().GetTouch(0).position, (Vec2{10, 20}));
}

TEST_F(PlatformTest, LoopRecordsEverySceneLoadIncludingReloads) {
    World world;
    RegisterEngineComponents(world.registry());
    world.SetAssetRoot(std::string(RUNEDASH_TEST_DIR) + "/app/fixtures/assets");
    world.LoadSceneNow("Arena");
    GameLoop::Parts parts;
    parts.platform = &platform;
    parts.world = &world;
    GameLoop loop(parts);
    loop.Frame(0.02f);
    world.LoadScene("Arena");  // a restart reloads the same scene
    loop.Frame(0.02f);
    loop.Frame(0.02f);
    EXPECT_EQ(loop.scenes(), (std::vector<std::string>{"Arena", "Arena"}));
}

}  // namespace
}  // namespace eng
