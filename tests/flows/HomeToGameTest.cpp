#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/Animator.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/core/TransitionManager.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::GameManager;
using game::TransitionManager;

struct Case {
    const char* button;
    bool tutorialDone;
    const char* scene;  // where the button leads
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.button << (c.tutorialDone ? " after the tutorial" : " on a first start");
}

// The real home screen, drawn by a software renderer at the phone size the app uses, with the real sprites
// and an empty (or prepared) save folder, tapped by a scripted finger at 60 frames a second.
class HomeToGameTest : public ::testing::TestWithParam<Case> {
  protected:
    static eng::HostConfig Config(const std::string& saveFolder) {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;  // 540x960, the app's default
        config.saveFolder = saveFolder;
        return config;
    }
    // Draws a frame and returns it.
    eng::Image Draw() {
        host.renderer()->Render(world);
        return host.renderer()->ReadPixels();
    }
    // The pixel at (x, y) with y counted from the bottom, like screen and touch positions.
    static eng::Rgba8 At(const eng::Image& image, int x, int y) {
        return image.GetPixel(x, image.height - 1 - y);
    }
    // Taps of 0.1 s at the centre of the widget at `path`, starting at the game times `at`.
    void TapOn(const std::string& path, std::initializer_list<double> at) {
        eng::SceneObject* object = world.Find(path);
        ASSERT_NE(object, nullptr) << path;
        const eng::Vec2 c = object->GetComponent<eng::RectWidget>()->screenRect().center();
        std::string text;
        for (const double t : at) {
            text += std::to_string(t) + " down 1 " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" +
                    std::to_string(t + 0.1) + " up 1\n";
        }
        script = eng::TouchScript::Parse(text, "tap.touch");
    }
    void Step() {
        now += kFrame;
        script.Feed(world.input(), now);
        world.RunFrame(static_cast<float>(kFrame));
    }
    // The transitions whose objects are shown now.
    std::vector<game::Transition*> Shown() const {
        std::vector<game::Transition*> shown;
        for (const auto& t : TransitionManager::tm->transitions) {
            if (t && t->object().activeInHierarchy()) shown.push_back(t.get());
        }
        return shown;
    }
    // Whether every pixel of a grid over the whole screen has the colour `c`.
    static bool AllOf(const eng::Image& image, eng::Rgba8 c) {
        for (int y = 0; y < image.height; y += 24) {
            for (int x = 0; x < image.width; x += 24) {
                if (!(At(image, x, y) == c)) return false;
            }
        }
        return At(image, image.width - 1, image.height - 1) == c;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr eng::Rgba8 kCover{0x0d, 0x0a, 0x12, 255};  // the wipes' last frame
    static constexpr eng::Rgba8 kBackground{0x2c, 0x25, 0x35, 255};
    TempFolder folder;
    eng::Host host{Config(folder.path())};
    eng::World& world = host.world();
    eng::Storage& storage = *host.storage();
    eng::TouchScript script;
    double now = 0.0;
};

TEST_P(HomeToGameTest, AButtonPlaysAWipeOverTheScreenThenLoadsItsScene) {
    const Case& c = GetParam();
    if (c.tutorialDone) {
        game::SaveData saved(13);
        saved.tutorial = true;
        ASSERT_TRUE(game::SaveManager::SaveData(storage, saved));
    }
    world.LoadSceneNow("Homescreen");
    ASSERT_TRUE(TransitionManager::tm);
    ASSERT_EQ(TransitionManager::tm->transitions.size(), 3u);
    for (const auto& t : TransitionManager::tm->transitions) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->object().activeSelf()) << t->object().name() << ": hidden from the start";
    }

    // The first frame shows the home screen, with no wipe over it.
    Step();
    EXPECT_TRUE(Shown().empty());
    const eng::Image first = Draw();
    EXPECT_EQ(At(first, 2, 2), kBackground);
    EXPECT_EQ(At(first, 537, 957), kBackground);
    EXPECT_FALSE(AllOf(first, kCover));

    // A second, impatient tap lands on the wipe, which takes it: nothing starts twice.
    const double press = 0.5;
    TapOn(std::string("Canvas/") + c.button, {press, press + 0.3});
    // The finger goes down on the button and rests there for 0.1 s: nothing starts until it lifts inside,
    // in the frame whose touch list shows it ended; the button then starts the delayed load behind a wipe.
    const eng::Input& input = world.input();
    while (input.touchCount() == 0 || input.GetTouch(0).phase != eng::TouchPhase::Ended) {
        ASSERT_TRUE(Shown().empty()) << "a menu button acts on the lift, not on the finger going down";
        ASSERT_LT(now, press + 0.2);
        Step();
    }
    ASSERT_EQ(world.sceneName(), "Homescreen");
    const double lift = now;

    // One wipe shows, never the last of the three, and its animator (taken at creation) starts on the open
    // frame of its set.
    const std::vector<game::Transition*> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    game::Transition& wipe = *shown[0];
    EXPECT_NE(&wipe, TransitionManager::tm->transitions.back().get());
    ASSERT_TRUE(wipe.anim);
    EXPECT_EQ(&wipe.anim->object(), &wipe.object());
    const std::string first_frame = wipe.anim->currentFrame();
    ASSERT_EQ(first_frame.substr(first_frame.size() - 2), "_0");
    const std::string set = first_frame.substr(0, first_frame.size() - 1);  // "transitions/iris_"

    // The wipe plays its eight frames once, in order, on the full-screen image, and holds the covering one.
    std::vector<std::string> frames{first_frame};
    while (world.sceneName() == "Homescreen" && now < lift + 1.25) {
        Step();
        ASSERT_EQ(Shown().size(), 1u);
        const std::string& f = wipe.anim->currentFrame();
        EXPECT_EQ(wipe.object().GetComponent<eng::UiImage>()->sprite(), f);
        if (f != frames.back()) frames.push_back(f);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back(set + std::to_string(i));
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(world.sceneName(), "Homescreen") << "the load waits for the wipe";
    EXPECT_TRUE(AllOf(Draw(), kCover)) << "the covering frame hides the whole screen";

    // 1.3 s after the click the next scene is loaded.
    while (world.sceneName() == "Homescreen" && now < lift + 2.0)
        Step();
    EXPECT_NEAR(now - lift, 1.3, 2 * kFrame);
    EXPECT_EQ(world.sceneName(), c.scene);
    EXPECT_EQ(game::SaveManager::LoadData(storage, 13)->tutorial, c.tutorialDone) << "saved before the load";

    // The new scene starts uncovered, with its own wipes hidden, and stays: no second load follows.
    ASSERT_TRUE(TransitionManager::tm);
    const TransitionManager* next = TransitionManager::tm.get();
    EXPECT_EQ(next->transitions.size(), 3u);
    for (int i = 0; i < 90; ++i) {
        Step();
        ASSERT_TRUE(Shown().empty());
    }
    EXPECT_EQ(TransitionManager::tm.get(), next);
    EXPECT_EQ(world.sceneName(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(, HomeToGameTest,
                         ::testing::Values(Case{"Play", false, "Tutorial"}, Case{"Play", true, "GameScene"},
                                           Case{"Tutorial", true, "Tutorial"}),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return std::string(p.param.button) +
                                    (p.param.tutorialDone ? "AfterTheTutorial" : "OnAFirstStart");
                         });

}  // namespace
