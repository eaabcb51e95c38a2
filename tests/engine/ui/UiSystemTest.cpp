/*
 * Drives the UI system with simulated fingers and checks which buttons get their press, release
 * and click operations, and in what order. A test queues finger events on the world's input and
 * runs a frame, in which they are delivered to the buttons; the scene's bindings then call a
 * Recorder component that appends lines to the fixture's log. Input queued before one frame is
 * handled together in that frame, so where a test calls Frame is part of what it checks. The log
 * grows over a whole test unless it is cleared, and expectations compare its full content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/World.h"
#include "engine/render/PixelArt.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/JsonText.h"

namespace {

// Records the operations buttons call on it.
class Recorder : public eng::Component {
  public:
    // Recorders from the scene are created by the loader, so they cannot be handed the fixture's
    // log; they reach it through this shared pointer instead. It must be set before an operation
    // runs, since the operations dereference it unchecked.
    static std::vector<std::string>* log;
    std::string label;
    void Down() { log->push_back(label + " down"); }
    void Up() { log->push_back(label + " up"); }
    void Click() { log->push_back(label + " click"); }
};
std::vector<std::string>* Recorder::log = nullptr;

// Two overlapping buttons on a 400x400 screen: Back at 50..250, Front (later, so on top) at 150..350; a label
// image inside Front; a Dead button that is not interactable; all bound to the Recorder on "Log". Menu, a menu
// button at 360..400 with a click binding only.
constexpr const char* kScene = R"({"objects": [
    {"name": "Log", "components": [{"type": "Recorder", "label": "log"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [
            {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "position": [50, 50], "size": [200, 200]},
            {"type": "Recorder", "label": "back"},
            {"type": "Button", "onPress": [{"object": "Canvas/Back", "component": "Recorder", "operation": "Down"}],
                               "onRelease": [{"object": "Canvas/Back", "component": "Recorder", "operation": "Up"}]}]},
        {"name": "Front", "components": [
            {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "position": [150, 150], "size": [200, 200]},
            {"type": "UiImage", "sprite": "t/up"},
            {"type": "Recorder", "label": "front"},
            {"type": "Button", "pressedSprite": "t/down", "onPress": [{"object": "Canvas/Front", "component": "Recorder", "operation": "Down"}],
                               "onRelease": [{"object": "Canvas/Front", "component": "Recorder", "operation": "Up"}]}],
         "children": [
            {"name": "Label", "components": [
                {"type": "RectWidget", "size": [40, 40]}, {"type": "UiImage"}]}]},
        {"name": "Dead", "components": [
            {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "position": [0, 300], "size": [100, 100]},
            {"type": "Button", "interactable": false,
             "onPress": [{"object": "Log", "component": "Recorder", "operation": "Down"}]}]},
        {"name": "Menu", "components": [
            {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "position": [360, 360], "size": [40, 40]},
            {"type": "Recorder", "label": "menu"},
            {"type": "Button", "onClick": [{"object": "Canvas/Menu", "component": "Recorder", "operation": "Click"}]}]}]}]})";

class UiSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Recorder::log = &log;
        eng::RegisterEngineComponents(world.registry());
        // The scene refers to the class, its label and its operations by name, so they have to be
        // registered before the load below.
        world.registry()
            .Register<Recorder>("Recorder")
            .Field("label", &Recorder::label, std::string())
            .Op("Down", &Recorder::Down)
            .Op("Up", &Recorder::Up)
            .Op("Click", &Recorder::Click);
        world.input().SetScreenSize({400, 400});
        // Both frames have the same picture, because the tests compare sprite names and not
        // pixels.
        sprites.AddSheet("t", eng::ParseSpriteSheet(R"({"palette": {"w": "#ffffff"},
                                                        "frames": {"up": ["w"], "down": ["w"]}})",
                                                    "t.sprite"));
        // Set before the load, since sprite names in the scene are looked up while it loads.
        world.services().sprites = &sprites;
        ui.SetTrace([this](const std::string& line) { trace.push_back(line); });
        world.LoadSceneFromJson(eng::test::Parse(kScene), "ui.json", "Ui");
    }
    // The log is a member of the fixture, so the static pointer would dangle once the test object
    // is destroyed.
    void TearDown() override { Recorder::log = nullptr; }

    void Frame() { world.RunFrame(0.02f); }

    // The order of these members matters. They are destroyed in reverse, so ui goes before the
    // world it refers to, and both go before the trace, the log and the sprites that they or their
    // callbacks point at.
    eng::SpriteLibrary sprites;
    std::vector<std::string> log;
    std::vector<std::string> trace;
    eng::World world;
    eng::UiSystem ui{world};
};

using Log = std::vector<std::string>;

TEST_F(UiSystemTest, TheReleaseGoesToThePressedButtonWhereverTheFingerLifts) {
    // Constructing the UiSystem is enough to make it the world's UI service; the fixture does not
    // assign it.
    EXPECT_EQ(world.services().ui, &ui);
    world.input().FingerDown(1, {100, 100});
    Frame();
    EXPECT_EQ(log, (Log{"back down"}));
    EXPECT_EQ(ui.heldCount(), 1);
    // Sliding over Front must neither press Front nor release Back: the finger belongs to the
    // button it went down on.
    world.input().FingerMove(1, {300, 300});  // now over Front
    Frame();
    world.input().FingerUp(1, {390, 10});  // over nothing
    Frame();
    EXPECT_EQ(log, (Log{"back down", "back up"}));
    EXPECT_EQ(ui.heldCount(), 0);
    // The touch was in the game's list all along.
    EXPECT_EQ(world.input().touchCount(), 1);
    // A lifted finger stays listed for the frame that handles the lift, so game code can still see
    // that it ended.
    EXPECT_EQ(world.input().GetTouch(0).phase, eng::TouchPhase::Ended);
    // One more frame must not deliver the release again.
    Frame();
    EXPECT_EQ(log.size(), 2u);
}

// A click is decided by where the finger lifts, not by the path it took. Menu covers 360..400 on
// both axes, so a lift at (380, 300) is outside, while (370, 395) is inside again after a detour
// over Front.
TEST_F(UiSystemTest, AMenuButtonClicksOnAReleaseInsideAndASlideOffCancels) {
    struct Case {
        const char* name;
        eng::Vec2 via;   // where the finger moves while down
        eng::Vec2 lift;  // where it lifts
        bool cancel;     // the platform takes the touch away instead
        bool clicks;
    };
    const Case cases[] = {
        {"stays inside", {385, 385}, {385, 385}, false, true},
        {"slides off", {380, 300}, {380, 300}, false, false},
        {"slides off and back", {300, 300}, {370, 395}, false, true},
        {"cancelled inside", {380, 380}, {380, 380}, true, false},
    };
    // The cases share finger id 7, so a press left over from one case would disturb the next; the
    // held count of 0 at the end rules that out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        world.input().FingerDown(7, {380, 380});
        Frame();
        EXPECT_TRUE(log.empty());  // nothing happens on the way down
        world.input().FingerMove(7, c.via);
        Frame();
        if (c.cancel) {
            // The finger is still inside Menu here, so position alone would give a click; a touch
            // that is taken away must not count as a release.
            world.input().CancelAll();
        } else {
            world.input().FingerMove(7, c.lift);
            world.input().FingerUp(7, c.lift);
        }
        Frame();
        EXPECT_EQ(log, c.clicks ? Log{"menu click"} : Log{});
        EXPECT_EQ(ui.heldCount(), 0);
    }
    // A tap within one frame is a click too.
    log.clear();
    world.input().FingerDown(8, {390, 390});
    world.input().FingerUp(8, {390, 390});
    Frame();
    EXPECT_EQ(log, (Log{"menu click"}));
}

// The label image covers 230..270 in the middle of Front and has no button of its own, so a touch
// at (250, 250) has to be passed up to its parent.
TEST_F(UiSystemTest, TheTopMostTargetTakesThePress) {
    struct Case {
        eng::Vec2 at;
        Log expected;
    };
    const Case cases[] = {
        {{200, 200}, {"front down", "front up"}},  // overlap: Front is later in the tree
        {{100, 100}, {"back down", "back up"}},
        {{250, 250}, {"front down", "front up"}},  // on Front's label: it climbs to Front
        {{50, 350}, {}},                           // Dead is not interactable
        {{380, 20}, {}},                           // nothing there
    };
    // Each case gets a fresh id, 11 to 15, so that it starts as a new touch.
    long long id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        log.clear();
        world.input().FingerDown(++id, c.at);
        Frame();
        world.input().FingerUp(id, c.at);
        Frame();
        EXPECT_EQ(log, c.expected);
    }
}

// The point (200, 200) lies in both buttons and would normally go to Front; hidden, Front may not
// swallow the touch.
TEST_F(UiSystemTest, AHiddenFrontButtonLetsTouchesThrough) {
    world.Find("Canvas/Front")->SetActive(false);
    world.input().FingerDown(1, {200, 200});
    Frame();
    EXPECT_EQ(log, (Log{"back down"}));
}

TEST_F(UiSystemTest, AHeldButtonShowsItsPressedSprite) {
    const auto* image = world.Find("Canvas/Front")->GetComponent<eng::UiImage>();
    // Both fingers land on Front, so the button has to count its holders; a simple pressed flag
    // would bring back "t/up" at the first lift.
    world.input().FingerDown(1, {300, 300});
    world.input().FingerDown(2, {320, 320});
    Frame();
    EXPECT_EQ(image->sprite(), "t/down");
    world.input().FingerUp(1, {300, 300});
    Frame();
    EXPECT_EQ(image->sprite(), "t/down") << "still held by the second finger";
    world.input().FingerUp(2, {300, 300});
    Frame();
    EXPECT_EQ(image->sprite(), "t/up");

    world.input().FingerDown(3, {300, 300});
    Frame();
    // No frame runs between hiding, showing and the checks, so the hold must be dropped by the
    // deactivation itself and not by the next UI update. Finger 3 is still down at this point.
    world.Find("Canvas/Front")->SetActive(false);
    world.Find("Canvas/Front")->SetActive(true);
    EXPECT_EQ(image->sprite(), "t/up") << "hiding lets go";
    EXPECT_EQ(world.Find("Canvas/Front")->GetComponent<eng::Button>()->held(), 0);
}

TEST_F(UiSystemTest, ATapWithinOneFramePressesAndReleases) {
    // Both events are waiting when the frame starts. Looking at the finger's final state alone
    // would miss the tap, so press and release are both delivered, in that order.
    world.input().FingerDown(1, {100, 100});
    world.input().FingerUp(1, {100, 100});
    Frame();
    EXPECT_EQ(log, (Log{"back down", "back up"}));
}

TEST_F(UiSystemTest, AFingerLiftedAndPutDownAgainWithinAFrameReleasesThenPresses) {
    world.input().FingerDown(1, {100, 100});
    Frame();
    world.input().FingerUp(1, {100, 100});
    // Id 1 now stands for two touches in one frame. The release must go to Back before the id is
    // tied to Front, or Back would stay held.
    world.input().FingerDown(1, {300, 300});  // the platform reuses the finger's id
    Frame();
    EXPECT_EQ(log, (Log{"back down", "back up", "front down"}));
    world.input().FingerUp(1, {300, 300});
    Frame();
    EXPECT_EQ(log, (Log{"back down", "back up", "front down", "front up"}));
}

TEST_F(UiSystemTest, TwoFingersHoldTwoButtons) {
    world.input().FingerDown(1, {100, 100});
    world.input().FingerDown(2, {300, 300});
    Frame();
    // The lifts come in the opposite order to the presses, and away from both buttons, so each
    // release must be matched by finger id and not by position or order.
    world.input().FingerUp(2, {0, 0});
    Frame();
    world.input().FingerUp(1, {0, 0});
    Frame();
    EXPECT_EQ(log, (Log{"back down", "front down", "front up", "back up"}));
}

TEST_F(UiSystemTest, WhileInputIsBlockedWidgetsGetNothing) {
    // A press made before the block keeps its release until the block is lifted.
    world.input().FingerDown(1, {100, 100});
    Frame();
    world.input().SetBlocked(true);
    world.input().FingerUp(1, {100, 100});
    world.input().FingerDown(2, {300, 300});  // begins while blocked: presses nothing, ever
    // Two frames pass while blocked, which shows that the waiting release survives more than the
    // frame in which the finger lifted.
    Frame();
    Frame();
    EXPECT_EQ(log, (Log{"back down"}));
    world.input().SetBlocked(false);
    // The lift happened two frames ago; Back gets its release in the first frame after the block
    // ends.
    Frame();
    EXPECT_EQ(log, (Log{"back down", "back up"}));
    // Finger 2 lifts on Front after the block has ended, but its press was not delivered, so there
    // is no release to give.
    world.input().FingerUp(2, {300, 300});
    Frame();
    EXPECT_EQ(log, (Log{"back down", "back up"}));
}

TEST_F(UiSystemTest, AnOverlayCanvasWorksOverBlockedInput) {
    // The advert screen's skip control: a canvas that keeps working while the game's input is blocked.
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Game", "components": [
                {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                {"type": "Recorder", "label": "game"},
                {"type": "Button", "onPress": [{"object": "Canvas/Game", "component": "Recorder",
                                                "operation": "Down"}]}]}]},
        {"name": "Advert", "components": [{"type": "Canvas", "overBlockedInput": true, "sortingOrder": 10}],
         "children": [
            {"name": "Skip", "components": [
                {"type": "RectWidget", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                 "size": [100, 100]},
                {"type": "Recorder", "label": "skip"},
                {"type": "Button",
                 "onPress": [{"object": "Advert/Skip", "component": "Recorder", "operation": "Down"}],
                 "onRelease": [{"object": "Advert/Skip", "component": "Recorder", "operation": "Up"}]}]}]}]})"),
                            "advert.json", "Advert");
    // The load above replaced the fixture's scene. Game is stretched over the whole 400x400 screen
    // and Skip covers 300..400 on both axes, so finger 1 is over both buttons and finger 2 over
    // Game alone.
    world.input().SetBlocked(true);
    world.input().FingerDown(1, {350, 350});  // on Skip
    world.input().FingerDown(2, {100, 100});  // on the game's button only
    Frame();
    // The release reaches Skip although the finger lifts elsewhere and input is still blocked: the
    // overlay gets both halves of the press.
    world.input().FingerUp(1, {0, 0});
    Frame();
    EXPECT_EQ(log, (Log{"skip down", "skip up"}));
    world.input().SetBlocked(false);
    // Lifting the block does not revive the press that Game missed.
    world.input().FingerUp(2, {100, 100});
    Frame();
    EXPECT_EQ(log, (Log{"skip down", "skip up"}));
}

TEST_F(UiSystemTest, ADeactivatedButtonGetsNoRelease) {
    world.input().FingerDown(1, {100, 100});
    Frame();
    // Deactivating Back ends the hold without calling Up, so an operation that undoes what Down
    // did cannot rely on a release here.
    world.Find("Canvas/Back")->SetActive(false);
    world.input().FingerUp(1, {100, 100});
    Frame();
    EXPECT_EQ(log, (Log{"back down"}));
    EXPECT_EQ(ui.heldCount(), 0);

    // Hidden and shown again while held: the old press is over all the same.
    world.Find("Canvas/Back")->SetActive(true);
    world.input().FingerDown(2, {100, 100});
    Frame();
    world.Find("Canvas/Back")->SetActive(false);
    world.Find("Canvas/Back")->SetActive(true);
    // Back is active again and lies under the finger, yet the lift belongs to the press that ended
    // when it was hidden; the second "back down" therefore has no "back up".
    world.input().FingerUp(2, {100, 100});
    Frame();
    EXPECT_EQ(log, (Log{"back down", "back down"}));
}

TEST_F(UiSystemTest, ListenersInCodeFollowTheirOwners) {
    auto* front = world.Find("Canvas/Front")->GetComponent<eng::Button>();
    auto& owner = world.CreateObject("Owner").AddComponent<Recorder>();
    auto& other = world.CreateObject("Other").AddComponent<Recorder>();
    front->AddPressListener(owner, [this] { log.push_back("listener 1"); });
    // A button keeps one press listener per owner, so adding again for the same owner does not add
    // a second call.
    front->AddPressListener(owner, [this] { log.push_back("listener 2"); });  // replaces the first
    front->AddReleaseListener(other, [this] { log.push_back("other up"); });

    // Calling Press and Release directly needs no finger and no frame. The scene's binding runs
    // before the listener added in code.
    front->Press();
    front->Release();
    EXPECT_EQ(log, (Log{"front down", "listener 2", "front up", "other up"}));

    log.clear();
    // Being inactive skips the listener without removing it.
    owner.object().SetActive(false);  // skipped while inactive
    front->Press();
    owner.object().SetActive(true);
    // Destroyed between press and release, with no frame in between: the release must already
    // leave its listener out.
    world.Destroy(other.object());  // dropped once destroyed
    front->Release();
    EXPECT_EQ(log, (Log{"front down", "front up"}));

    log.clear();
    // The owner is active again by now, so the missing "listener 2" shows that the listener was
    // removed and not merely skipped.
    front->RemoveListeners(owner);
    front->Press();
    EXPECT_EQ(log, (Log{"front down"}));
}

TEST_F(UiSystemTest, TheTraceNamesEachDeliveredCall) {
    world.input().FingerDown(1, {100, 100});
    Frame();
    world.input().FingerUp(1, {100, 100});
    Frame();
    // A line gives the event, the button's path, then the operation and the object it was called
    // on; Back appears twice because it is bound to a Recorder on itself.
    EXPECT_EQ(trace, (Log{"press Canvas/Back -> Recorder.Down on Canvas/Back",
                          "release Canvas/Back -> Recorder.Up on Canvas/Back"}));
}

TEST_F(UiSystemTest, ASceneLoadDropsHeldPresses) {
    world.input().FingerDown(1, {100, 100});
    Frame();
    // The new scene has its own Back at the same place under the finger. The old hold is dropped
    // during the load, without waiting for a frame, and the new button gets neither a press nor a
    // release from a touch that began before it existed.
    world.LoadSceneFromJson(eng::test::Parse(kScene), "ui.json", "Ui");
    EXPECT_EQ(ui.heldCount(), 0);
    world.input().FingerUp(1, {100, 100});
    Frame();
    EXPECT_EQ(log, (Log{"back down"}));
}

}  // namespace
