/*
 * Checks how an organizer shows one variant out of a set of marked objects. Init collects the
 * markings and shows the first, Spawn shows one by index, SpawnRandom draws one, and DespawnAll
 * hides them. A test loads a scene with a single organizer, calls Init before anything else, and
 * compares the active flags of the scene objects with the variant it expects.
 */
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "game/dungeon/Marking.h"
#include "tests/game/GameTestWorld.h"
#include "tests/game/dungeon/RoomScene.h"
#include "tests/support/JsonText.h"

namespace {

using game::MarkedObjectOrganizer;

class MarkedObjectOrganizerTest : public GameTestWorld {
  protected:
    MarkedObjectOrganizer& Load(const std::string& organizer) {
        world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [)" + organizer + "]}"), "Test.json", "Test");
        auto* o = world.FindFirst<MarkedObjectOrganizer>();
        EXPECT_NE(o, nullptr);
        return *o;
    }
    // The names of the organizer's children that are active, in order.
    static std::string Shown(const MarkedObjectOrganizer& o) {
        // Names are joined without a separator, so with one-letter names the length is the number
        // of variants shown. Only direct children are read, so nested markings would not appear.
        std::string shown;
        for (const eng::SceneObject* child : o.object().children()) {
            if (child->activeSelf()) shown += child->name();
        }
        return shown;
    }
};

TEST_F(MarkedObjectOrganizerTest, InitShowsTheFirstAndSpawnClampsIntoRange) {
    MarkedObjectOrganizer& o = Load(Organizer("Crates", {"A", "B", "C"}));
    o.Init();
    EXPECT_EQ(o.MarkingCount(), 3);
    EXPECT_EQ(Shown(o), "A");
    // Three markings give the indices 0 to 2: 7 and 3 clamp to 2, which is C, and -2 clamps to 0,
    // which is A.
    const std::pair<int, const char*> cases[] = {{7, "C"}, {3, "C"}, {2, "C"}, {1, "B"}, {0, "A"}, {-2, "A"}};
    for (const auto& [input, shown] : cases) {
        SCOPED_TRACE(input);
        // Neighbouring cases expect the same variant, so without clearing first a Spawn that did
        // nothing could still pass.
        o.DespawnAll();
        EXPECT_EQ(Shown(o), "");
        o.Spawn(input);
        EXPECT_EQ(Shown(o), shown);
    }
}

TEST_F(MarkedObjectOrganizerTest, SpawnRandomShowsExactlyOneAndEveryOneCanComeUp) {
    MarkedObjectOrganizer& o = Load(Organizer("Crates", {"A", "B", "C"}));
    o.Init();
    // A fixed seed makes the draws repeatable, and 200 of them leave practically no chance of
    // missing one of three evenly drawn variants.
    eng::Random::Seed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        o.SpawnRandom();
        const std::string shown = Shown(o);
        ASSERT_EQ(shown.size(), 1u) << shown;
        seen.insert(shown);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(MarkedObjectOrganizerTest, OneMarkingIsAlwaysShownAndNoneShowsNothing) {
    MarkedObjectOrganizer& one = Load(Organizer("One", {"A"}));
    one.Init();
    for (int i = 0; i < 20; ++i) {
        one.SpawnRandom();
        EXPECT_EQ(Shown(one), "A");
    }
    MarkedObjectOrganizer& none = Load(Organizer("None", {}));
    none.Init();
    // With no markings there is no index to clamp to, so the random draw and the indices beyond
    // either end must all do nothing.
    none.SpawnRandom();
    none.Spawn(3);
    none.Spawn(-1);
    EXPECT_EQ(none.MarkingCount(), 0);
}

TEST_F(MarkedObjectOrganizerTest, MarkingsAreTheActiveDescendantsInSceneOrder) {
    // A and B sit one level down and Off lies between them and C. Counting Off would give four
    // markings and move C from index 2 to 3.
    MarkedObjectOrganizer& o =
        Load(R"({"name": "Org", "components": [{"type": "MarkedObjectOrganizer"}], "children": [
        {"name": "Group", "children": [{"name": "A", "components": [{"type": "Marking"}]},
                                       {"name": "B", "components": [{"type": "Marking"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Marking"}]},
        {"name": "C", "components": [{"type": "Marking"}]}]})");
    o.Init();
    ASSERT_EQ(o.MarkingCount(), 3);
    EXPECT_EQ(o.markings[0]->object().name(), "A");
    EXPECT_EQ(o.markings[1]->object().name(), "B");
    EXPECT_EQ(o.markings[2]->object().name(), "C");
    EXPECT_FALSE(world.Find("Org/Off")->activeSelf());
    o.Spawn(2);
    EXPECT_TRUE(world.Find("Org/C")->activeSelf());
    EXPECT_FALSE(world.Find("Org/Off")->activeSelf());  // not a variant: never shown
}

}  // namespace
