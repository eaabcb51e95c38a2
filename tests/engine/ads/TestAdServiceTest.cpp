#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../render/RenderFixture.h"
#include "engine/ads/TestAdService.h"
#include "engine/core/DataError.h"
#include "engine/ui/UiSystem.h"

namespace rendertest {
namespace {

using eng::AdResult;
using eng::Rgba8;
using Mode = eng::TestAdService::Mode;
using Log = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

// A game component: it counts the touches it sees, notes the frame of its last step and frame callbacks and
// can show an advert from inside its frame callback.
class Probe final : public eng::Component {
  public:
    long long lastStepFrame = -1;
    long long lastFrameFrame = -1;
    int touchesSeen = 0;
    int presses = 0;  // of the game's button
    std::string showOnFrame;
    void Pressed() { ++presses; }

  protected:
    void OnPhysicsStep() override { lastStepFrame = world().frameCount(); }
    void OnFrame() override {
        lastFrameFrame = world().frameCount();
        touchesSeen += world().input().touchCount();
        if (!showOnFrame.empty()) {
            world().services().ads->Show(showOnFrame);
            showOnFrame.clear();
        }
    }
};

// Writes every callback as "frame N: kind placement [result]", and whether it came at the start of the frame
// (before the frame's physics steps and frame callbacks).
class Listener final : public eng::AdListener {
  public:
    Listener(eng::World& world, const Probe& probe) : world_(world), probe_(probe) {}
    Log log;
    bool allAtFrameStart = true;

    void OnAdReady(const std::string& id) override { Note("ready " + id); }
    void OnAdError(const std::string&) override { Note("error"); }
    void OnAdStart(const std::string& id) override { Note("start " + id); }
    void OnAdFinish(const std::string& id, AdResult result) override {
        static const char* const names[] = {"Failed", "Skipped", "Finished"};
        Note("finish " + id + " " + names[static_cast<int>(result)]);
    }

  private:
    void Note(const std::string& what) {
        const long long frame = world_.frameCount();
        if (probe_.lastStepFrame >= frame || probe_.lastFrameFrame >= frame) allAtFrameStart = false;
        log.push_back("frame " + std::to_string(frame) + ": " + what);
    }
    eng::World& world_;
    const Probe& probe_;
};

// The test advert over a small game scene at phone size, with the UI system and a button covering the whole
// screen that counts its presses.
class TestAdServiceTest : public RenderFixture {
  protected:
    void SetUp() override {
        eng::RegisterEngineComponents(world.registry());
        world.registry().Register<Probe>("Probe").Op("Pressed", &Probe::Pressed);
        SetUpRenderer(540, 960);
        ui = std::make_unique<eng::UiSystem>(world);
        service = std::make_unique<eng::TestAdService>(world);
        Load(R"({"objects": [
            {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#336633"}]},
            {"name": "Probe", "components": [{"type": "Probe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Everywhere", "components": [
                    {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                    {"type": "Button", "onPress": [{"object": "Probe", "component": "Probe",
                                                    "operation": "Pressed"}]}]}]},
            {"name": "Overlay", "components": [{"type": "Canvas", "overBlockedInput": true, "sortingOrder": 5}],
             "children": [
                {"name": "Corner", "components": [
                    {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                     "size": [200, 200]},
                    {"type": "Button", "onPress": [{"object": "Probe", "component": "Probe",
                                                    "operation": "Pressed"}]}]}]}]})");
        probe = world.Find("Probe")->GetComponent<Probe>();
        listener = std::make_unique<Listener>(world, *probe);
    }
    void TearDown() override {
        listener.reset();
        service.reset();
        ui.reset();
        RenderFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.RunFrame(kFrame);
    }
    // A finger down and up on `at`, one frame apart.
    void Tap(eng::Vec2 at) {
        world.input().FingerDown(7, at);
        Frames(1);
        world.input().FingerUp(7, at);
        Frames(1);
    }
    eng::Vec2 SkipCenter() {
        const auto l =
            eng::TestAdService::LayoutFor(world.input().screenSize(), world.input().safeAreaInsets());
        return (l.skipMin + l.skipMax) * 0.5f;
    }

    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::TestAdService> service;
    std::unique_ptr<Listener> listener;
    Probe* probe = nullptr;
};

TEST_F(TestAdServiceTest, TheAdvertCountsDownAndFinishesOnceAtTheStartOfAFrame) {
    EXPECT_EQ(world.services().ads, service.get());
    EXPECT_FALSE(service->IsReady("rewardedVideo")) << "not before initialisation";
    service->Initialize("000000", true);
    service->AddListener(*listener);
    service->AddListener(*listener);  // again: its callbacks are not doubled
    EXPECT_EQ(service->listenerCount(), 1u);
    EXPECT_TRUE(service->IsReady("rewardedVideo"));

    Frames(1);
    probe->showOnFrame = "rewardedVideo";
    Frames(1);  // frame 2 shows it from a frame callback
    EXPECT_TRUE(service->IsShowing());
    EXPECT_FALSE(service->IsReady("rewardedVideo"));
    EXPECT_TRUE(listener->log.empty()) << "nothing inside the call that shows";
    Frames(1);
    EXPECT_EQ(listener->log, (Log{"frame 3: start rewardedVideo"}));
    EXPECT_FLOAT_EQ(service->remaining(), 5.0f - kFrame);

    Frames(298);  // 299 frames after the start: 1/60 s short of 5 s
    EXPECT_TRUE(service->IsShowing());
    Frames(1);
    EXPECT_FALSE(service->IsShowing());
    Frames(5);
    EXPECT_EQ(listener->log, (Log{"frame 3: start rewardedVideo", "frame 302: finish rewardedVideo Finished",
                                  "frame 302: ready rewardedVideo"}));
    EXPECT_TRUE(listener->allAtFrameStart);
    EXPECT_TRUE(service->IsReady("rewardedVideo"));
}

TEST_F(TestAdServiceTest, ATapOnSkipSkipsOnceAndTouchesNeverReachTheGame) {
    service->Initialize("000000", true);
    service->AddListener(*listener);
    world.input().FingerDown(1, {100, 100});  // a finger on the game as the advert starts
    Frames(1);
    service->Show("rewardedVideo");
    service->AddListener(*listener);
    Frames(1);
    probe->touchesSeen = 0;
    const int presses = probe->presses;

    Tap({270, 480});  // on the advert, not on its skip control
    Tap({100, 900});  // where the game's button is, under the advert
    Tap({100, 100});  // on the game's overlay canvas, which works over blocked input but not under the advert
    world.input().FingerMove(1, {110, 100});
    Frames(1);
    EXPECT_TRUE(service->IsShowing());
    // A finger that slides onto the skip control and lifts there is no tap on it.
    world.input().FingerDown(8, {270, 300});
    Frames(1);
    world.input().FingerMove(8, SkipCenter());
    Frames(1);
    world.input().FingerUp(8, SkipCenter());
    Frames(1);
    EXPECT_TRUE(service->IsShowing());

    Tap(SkipCenter());
    EXPECT_FALSE(service->IsShowing());
    Frames(3);
    world.input().FingerUp(1, {110, 100});  // the finger from before the advert is the advert's now
    Frames(2);
    EXPECT_EQ(listener->log, (Log{"frame 2: start rewardedVideo", "frame 14: finish rewardedVideo Skipped",
                                  "frame 14: ready rewardedVideo"}));
    EXPECT_TRUE(listener->allAtFrameStart);
    EXPECT_EQ(probe->touchesSeen, 0) << "no touch reached the game while the advert showed";
    EXPECT_EQ(probe->presses, presses) << "no button pressed under the advert";

    Tap({100, 900});  // the game has its touches back
    EXPECT_EQ(probe->touchesSeen, 2);
    EXPECT_EQ(probe->presses, presses + 1);
    EXPECT_FALSE(world.input().covered());
}

TEST_F(TestAdServiceTest, ModesMakeAPlacementNotReadyFailOrFinishAtOnce) {
    struct Case {
        Mode mode;
        bool ready;
        Log log;
    };
    const Case cases[] = {
        {Mode::NotReady, false, {"frame 2: error", "frame 2: finish video Failed"}},
        {Mode::Fail, true, {"frame 2: error", "frame 2: finish video Failed"}},
        {Mode::FinishAtOnce,
         true,
         {"frame 2: start video", "frame 2: finish video Finished", "frame 2: ready video"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Load(R"({"objects": [{"name": "Probe", "components": [{"type": "Probe"}]}]})");
        service = std::make_unique<eng::TestAdService>(world);
        probe = world.Find("Probe")->GetComponent<Probe>();
        listener = std::make_unique<Listener>(world, *probe);
        const long long start = world.frameCount();
        service->SetMode("video", c.mode);
        service->Initialize("000000", true);
        service->AddListener(*listener);
        EXPECT_EQ(service->IsReady("video"), c.ready);
        EXPECT_TRUE(service->IsReady("rewardedVideo")) << "other placements keep the normal mode";
        Frames(1);
        listener->log.clear();  // the ready placements announced after initialisation
        service->Show("video");
        EXPECT_FALSE(service->IsShowing());
        Frames(3);
        Log expected;
        for (const std::string& line : c.log) {
            const long long frame = std::stoll(line.substr(6)) + start;
            expected.push_back("frame " + std::to_string(frame) + line.substr(line.find(':')));
        }
        EXPECT_EQ(listener->log, expected);
        EXPECT_TRUE(listener->allAtFrameStart);
        EXPECT_EQ(At(Draw(), 270, 480), (Rgba8{0, 0, 0, 255})) << "nothing drawn";
    }
}

TEST_F(TestAdServiceTest, SceneSettingsSetModesAndLengthAndTheCommandLineWins) {
    Load(R"({"objects": [
        {"name": "Probe", "components": [{"type": "Probe"}]},
        {"name": "Adverts", "components": [{"type": "TestAdverts", "duration": 2, "placements": [
            {"placement": "video", "mode": "NotReady"}, {"placement": "rewardedVideo", "mode": "Fail"}]}]}]})");
    EXPECT_EQ(service->ModeOf("video"), Mode::NotReady);
    EXPECT_EQ(service->ModeOf("rewardedVideo"), Mode::Fail);
    EXPECT_FLOAT_EQ(service->duration(), 2.0f);
    service->SetMode("rewardedVideo", Mode::Normal);
    EXPECT_EQ(service->ModeOf("rewardedVideo"), Mode::Normal);

    listener = std::make_unique<Listener>(world, *world.Find("Probe")->GetComponent<Probe>());
    service->AddListener(*listener);
    service->Initialize("000000", true);
    Frames(1);
    EXPECT_EQ(listener->log, (Log{"frame 1: ready rewardedVideo"})) << "the named placements that are ready";
    service->Show("rewardedVideo");
    Frames(120);
    EXPECT_EQ(listener->log.size(), 4u);
    EXPECT_EQ(listener->log[2], "frame 121: finish rewardedVideo Finished") << "after the scene's 2 s";

    world.Find("Adverts")->SetActive(false);
    EXPECT_EQ(service->ModeOf("video"), Mode::Normal) << "the scene's modes go with its component";
    EXPECT_FLOAT_EQ(service->duration(), eng::TestAdService::kDefaultDuration);

    const char* const bad[] = {
        R"({"placement": "video", "mode": "Sometimes"})",
        R"({"placement": "", "mode": "Fail"})",
        R"({"placement": "video", "mode": "Fail", "odds": 3})",
        R"({"placement": "video", "mode": "Fail"}, {"placement": "video", "mode": "NotReady"})",
    };
    for (const char* placements : bad) {
        SCOPED_TRACE(placements);
        EXPECT_THROW(Load(std::string(R"({"objects": [{"name": "A", "components": [{"type": "TestAdverts",
            "placements": [)") +
                          placements + "]}]}]}"),
                     eng::DataError);
    }
}

TEST_F(TestAdServiceTest, ListenersAndTheServiceMayEndInEitherOrder) {
    service->Initialize("000000", true);
    service->AddListener(*listener);
    service->Show("video");
    listener.reset();  // leaves the service
    EXPECT_EQ(service->listenerCount(), 0u);
    Frames(2);

    listener = std::make_unique<Listener>(world, *probe);
    service->AddListener(*listener);
    service.reset();  // lets its listeners go and unblocks the game
    EXPECT_EQ(world.services().ads, nullptr);
    EXPECT_FALSE(world.input().blocked());
    listener.reset();
}

TEST_F(TestAdServiceTest, TheAdvertCoversTheGameWithACountdownAndASkipControl) {
    service->Initialize("000000", true);
    EXPECT_EQ(At(Draw(), 270, 480), (Rgba8{0x33, 0x66, 0x33, 255}));
    service->Show("rewardedVideo");
    Frames(61);  // about a second into the countdown
    const eng::Image image = Draw();
    std::string error;
    // The screenshot goes to $RUNEDASH_SCREENSHOT_DIR (default: the test temp folder).
    const char* dir = std::getenv("RUNEDASH_SCREENSHOT_DIR");
    const std::string path =
        (dir && *dir ? std::string(dir) + "/" : ::testing::TempDir()) + "test-advert.png";
    ASSERT_TRUE(eng::WritePng(image, path, &error)) << error;
    // No pixel of the game is left: the advert is opaque over all of it.
    for (int y = 0; y < image.height; y += 8) {
        for (int x = 0; x < image.width; x += 8)
            ASSERT_NE(At(image, x, y), (Rgba8{0x33, 0x66, 0x33, 255})) << x << "," << y;
    }
    // The skip control is outlined in white; the countdown shows in the middle of the card.
    const auto l = eng::TestAdService::LayoutFor({540, 960}, {});
    EXPECT_EQ(At(image, static_cast<int>(l.skipMin.x) + 1, static_cast<int>(SkipCenter().y)), kWhite);
    int accent = 0;
    for (int y = 380; y < 620; ++y) {
        for (int x = 170; x < 370; ++x) {
            const Rgba8 p = At(image, x, y);
            accent += p.r > 200 && p.g > 150 && p.b < 120;
        }
    }
    EXPECT_GT(accent, 500) << "the seconds left, in the accent colour";
}

}  // namespace
}  // namespace rendertest
