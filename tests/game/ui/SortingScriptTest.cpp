/*
 * Checks how height becomes drawing order: first the bare formula, then the sprite and effect
 * scripts on small scenes, then the real game scene. A script works out its layer from its
 * object's y and offset and writes it to the renderer it found as sorting order, so lower objects
 * get higher numbers and are drawn in front. The tests move objects, run a frame and read the
 * order back, since the scripts do their work during frames.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"
#include "game/actors/MonsterScript.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/ui/SortingScript.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::EffectSortingScript;
using game::SortingScript;
using game::SpriteSortingScript;

// The order is (y - offset) * -10 in single precision, cut towards zero: 2.35 gives -23.5 and so
// -23, and 1.0 with offset 0.35 gives -6.5 and so -6. Heights within a tenth on either side of
// zero all give 0.
TEST(SortingScriptOrder, OneStepPerTenthOfAUnitTruncatedTowardsZero) {
    struct Case {
        float y, offset;
        int layer;
    };
    // The first element names its type so that the list's type can be deduced; the bare braces
    // after it rely on that.
    for (const Case& c : {Case{2.35f, 0.0f, -23},
                          {-1.0f, 0.0f, 10},
                          {0.05f, 0.0f, 0},
                          {-0.05f, 0.0f, 0},
                          {0.7f, 0.0f, -7},
                          {1.0f, 0.35f, -6},
                          {-2.0f, 0.3f, 23},
                          {0.02f, -0.05f, 0},
                          {0.3f, 0.3f, 0}}) {
        EXPECT_EQ(SortingScript::LayerAt(c.y, c.offset), c.layer) << c.y << " - " << c.offset;
    }
    // The 0.7 case tells single from double precision: the same sum in double truncates to -6.
    EXPECT_EQ(static_cast<int>(static_cast<double>(0.7f) * -10.0), -6);
}

class SortingScriptTest : public GameTestWorld {};

// The script sits on the parent and takes the first sprite it finds below, here Body. Other keeps
// order 0, so one script sorts one renderer.
TEST_F(SortingScriptTest, ASpriteOnAChildFollowsTheHeightEveryFrameEvenWhilePaused) {
    LoadHub("", R"({"name": "Actor", "position": [0, 1.8], "components": [
                      {"type": "SpriteSortingScript", "offset": 0.25}],
                    "children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "dungeon/pot"}]},
                                 {"name": "Other", "components": [{"type": "SpriteRenderer", "sprite": "dungeon/pot"}]}]})");
    eng::SceneObject& actor = *world.Find("Actor");
    auto* script = actor.GetComponent<SpriteSortingScript>();
    auto* body = world.Find("Actor/Body")->GetComponent<eng::SpriteRenderer>();
    Frame();
    ASSERT_EQ(script->ren.get(), body);
    // (1.8 - 0.25) * -10 = -15.5, cut to -15. Below, 1.7 gives -14.5 and so -14, and -3 gives 32.5
    // and so 32.
    EXPECT_EQ(script->layer, -15);
    EXPECT_EQ(body->sortingOrder(), -15);
    EXPECT_EQ(world.Find("Actor/Other")->GetComponent<eng::SpriteRenderer>()->sortingOrder(), 0);

    // Sorting has to go on during a pause, so an object moved then is still drawn at the right
    // depth.
    hub().gamePaused = true;
    actor.SetPosition({0.0f, 1.7f, 0.0f});  // 0.1 lower: one step further in front
    Frame();
    EXPECT_EQ(body->sortingOrder(), -14);
    actor.SetPosition({0.0f, -3.0f, 0.0f});
    Frame();
    EXPECT_EQ(body->sortingOrder(), 32);
}

// The order is worked out once from y = 3. At y = -2 it would be 20, so the unchanged -30 shows
// that neither later frames nor switching the object off and on sorts it again.
TEST_F(SortingScriptTest, AStaticObjectKeepsItsFirstOrderWhenMoved) {
    LoadHub("", R"({"name": "Crate", "position": [4, 3], "components": [
                      {"type": "SpriteRenderer", "sprite": "dungeon/crate"},
                      {"type": "SpriteSortingScript", "isStatic": true}]})");
    eng::SceneObject& crate = *world.Find("Crate");
    auto* sprite = crate.GetComponent<eng::SpriteRenderer>();
    Frame();
    EXPECT_EQ(sprite->sortingOrder(), -30);
    crate.SetPosition({4.0f, -2.0f, 0.0f});
    crate.SetActive(false);
    crate.SetActive(true);
    Frames(3);
    EXPECT_EQ(sprite->sortingOrder(), -30);
    EXPECT_EQ(crate.GetComponent<SpriteSortingScript>()->layer, -30);
}

// Unlike the sprite script, the effect script does not search the children: Puff keeps order 0
// although its parent has a script. Spark at -0.75 gives 7.5, cut to 7.
TEST_F(SortingScriptTest, AnEffectSortsOnlyTheParticleRendererOnItsOwnObject) {
    LoadHub("", R"({"name": "Spark", "position": [0, -0.75], "components": [
                      {"type": "ParticleRenderer"}, {"type": "EffectSortingScript"}]},
                  {"name": "Smoke", "position": [0, 2], "components": [{"type": "EffectSortingScript"}],
                   "children": [{"name": "Puff", "components": [{"type": "ParticleRenderer"}]}]})");
    Frame();
    auto* spark = world.Find("Spark")->GetComponent<EffectSortingScript>();
    ASSERT_EQ(spark->ren.get(), world.Find("Spark")->GetComponent<eng::ParticleRenderer>());
    EXPECT_EQ(spark->ren->sortingOrder(), 7);
    // No renderer of its own: the order is worked out and kept, and applied to nothing.
    auto* smoke = world.Find("Smoke")->GetComponent<EffectSortingScript>();
    // The empty reference must not stop the frame; the layer is still computed from y = 2.
    EXPECT_FALSE(smoke->ren);
    EXPECT_EQ(smoke->layer, -20);
    EXPECT_EQ(world.Find("Smoke/Puff")->GetComponent<eng::ParticleRenderer>()->sortingOrder(), 0);
}

// In the real game scene, the player, every pooled monster and effect and the room props sort by height
// on the layer above the room's floor and walls, and nothing else is drawn on that layer unsorted.
TEST_F(SortingScriptTest, TheGameScenesStandingSpritesSortAboveTheRoomsTileLayers) {
    world.LoadSceneNow("GameScene");
    // Lets the scripts sort before the orders are read.
    Frames(2);
    std::vector<eng::TileLayerRenderer*> tiles;
    world.FindAll(tiles, true);
    // Without this, the loop below would pass on a scene that has no tile layers.
    ASSERT_FALSE(tiles.empty());
    for (const eng::TileLayerRenderer* layer : tiles)
        EXPECT_LT(layer->sortingLayer(), 1) << layer->object().name();

    eng::SceneObject& player = *hub().assets->player;
    auto* playerSorting = player.GetComponent<SpriteSortingScript>();
    ASSERT_NE(playerSorting, nullptr);
    ASSERT_TRUE(playerSorting->ren);
    EXPECT_EQ(playerSorting->ren->sortingLayer(), 1);
    // Computed from the player's present position and own offset, so the check holds wherever the
    // scene puts the player.
    EXPECT_EQ(playerSorting->ren->sortingOrder(),
              SortingScript::LayerAt(player.position().y, playerSorting->offset));

    std::vector<eng::SpriteRenderer*> sprites;
    world.FindAll(sprites, true);
    int sorted = 0;
    for (const eng::SpriteRenderer* sprite : sprites) {
        // Sprites on other sorting layers are not ordered by height and are skipped.
        if (sprite->sortingLayer() != 1) continue;
        ++sorted;
        // The sorting script may sit on the sprite's object or on a parent above it, so the search
        // climbs until it finds one; reaching the top without one leaves null.
        const eng::SceneObject* owner = &sprite->object();
        while (owner && !owner->GetComponent<SpriteSortingScript>())
            owner = owner->parent();
        EXPECT_NE(owner, nullptr) << sprite->object().name() << " is drawn among the sorted sprites unsorted";
    }
    // Guards against an empty check: if sprites moved to another layer, the loop would skip them
    // all and pass.
    EXPECT_GT(sorted, 20);
    std::vector<game::MonsterScript*> monsters;
    world.FindAll(monsters, true);
    // The monsters are checked by type as well, which also covers one whose sprite is not on layer
    // 1.
    ASSERT_FALSE(monsters.empty());
    for (const game::MonsterScript* monster : monsters)
        EXPECT_NE(monster->object().GetComponent<SpriteSortingScript>(), nullptr) << monster->object().name();
}

}  // namespace
