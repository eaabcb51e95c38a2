/*
 * Loads a life bar as scene JSON, calls UpdateBar directly and reads the scale of its graphics,
 * once with a marked fill and once without.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/ui/LifeBarScript.h"
#include "tests/game/GameTestWorld.h"

namespace {

class LifeBarScriptTest : public GameTestWorld {};

TEST_F(LifeBarScriptTest, TheMarkedFillScalesToTheClampedFraction) {
    LoadHub("", R"({"name": "Monster", "children": [{"name": "Bar", "template": "LifeBar"}]})");
    eng::SceneObject& bar = *world.Find("Monster/Bar");
    auto* script = bar.GetComponent<game::LifeBarScript>();
    ASSERT_NE(script, nullptr);
    // The script has to find its fill among the bar's children by itself.
    ASSERT_EQ(script->bar.get(), world.Find("Monster/Bar/Fill"));
    // 1.7 is cut to full width and -0.2 to none; 0.25 passes unchanged. Full width comes last,
    // after a small one, so the scale must be set and not multiplied.
    for (const auto& [f, width] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}}) {
        script->UpdateBar(f);
        EXPECT_EQ(script->bar->localScale(), eng::Vec3(width, 1.0f, 1.0f)) << f;
    }
    // The background keeps its size, so the lost part stays visible behind the fill.
    EXPECT_EQ(world.Find("Monster/Bar/Back")->localScale(), eng::Vec3(1.0f, 1.0f, 1.0f));
}

// The child exists but carries no mark, so the script's reference stays empty, and UpdateBar has
// to accept that and leave the child alone.
TEST_F(LifeBarScriptTest, WithoutAMarkedGraphicNothingHappens) {
    LoadHub("",
            R"({"name": "Bar", "components": [{"type": "LifeBarScript"}], "children": [{"name": "Plain"}]})");
    auto* script = world.Find("Bar")->GetComponent<game::LifeBarScript>();
    EXPECT_FALSE(script->bar);
    script->UpdateBar(0.5f);
    EXPECT_EQ(world.Find("Bar/Plain")->localScale(), eng::Vec3(1.0f, 1.0f, 1.0f));
}

}  // namespace
