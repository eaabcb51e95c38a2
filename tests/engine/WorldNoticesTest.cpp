#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"

namespace {

using eng::Component;
using eng::SceneObject;
using eng::World;

// Counts the notices it gets and checks how they arrive: as game code, never inside one another. It can make
// a structural change of its own from its first notice, or throw from one.
class NoticeProbe : public eng::System {
  public:
    int notices = 0;
    bool nested = false;
    bool sawGameCode = true;
    SceneObject* toggleOnFirst = nullptr;
    bool throwNext = false;

    void AfterStructuralChange() override {
        if (inside_) nested = true;
        inside_ = true;
        ++notices;
        sawGameCode = sawGameCode && world()->InGameCode();
        if (throwNext) {
            throwNext = false;
            inside_ = false;
            throw std::runtime_error("notice failed");
        }
        if (notices == 1 && toggleOnFirst) toggleOnFirst->SetActive(!toggleOnFirst->activeSelf());
        inside_ = false;
    }

  private:
    bool inside_ = false;
};

class Thrower : public Component {
  public:
    bool armed = true;

  protected:
    void OnFrame() override {
        if (armed) {
            armed = false;
            throw std::runtime_error("frame failed");
        }
    }
};

class WorldNotices : public ::testing::Test {
  protected:
    void SetUp() override { world.AddSystem(&probe); }
    void TearDown() override { world.RemoveSystem(&probe); }
    World world;
    NoticeProbe probe;
};

TEST_F(WorldNotices, AChangeMadeByANoticeIsAnnouncedByAnotherRoundNotANestedOne) {
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b");
    probe.notices = 0;
    probe.toggleOnFirst = &b;
    a.SetActive(false);  // outside every callback: delivered as the call returns
    EXPECT_EQ(probe.notices, 2);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FALSE(probe.nested);
    EXPECT_TRUE(probe.sawGameCode);
    EXPECT_FALSE(world.InGameCode());
}

TEST_F(WorldNotices, GameCodeThatThrowsLeavesTheWorldOutsideGameCode) {
    SceneObject& o = world.CreateObject("o");
    SceneObject& other = world.CreateObject("other");
    o.AddComponent<Thrower>();
    EXPECT_THROW(world.RunFrame(0.02f), std::runtime_error);
    EXPECT_FALSE(world.InGameCode());

    probe.throwNext = true;
    EXPECT_THROW(other.SetActive(false), std::runtime_error);
    EXPECT_FALSE(world.InGameCode());

    // Both failures gone, a change from outside every callback is announced at once again.
    probe.notices = 0;
    other.SetActive(true);
    EXPECT_EQ(probe.notices, 1);
    world.RunFrame(0.02f);
    EXPECT_FALSE(world.InGameCode());
    EXPECT_FALSE(probe.nested);
}

}  // namespace
