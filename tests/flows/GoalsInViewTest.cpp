#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"
#include "game/ui/GoalArrow.h"
#include "tests/game/GameTestWorld.h"

namespace {

struct Screen {
    const char* name;
    eng::Vec2 size;
    eng::Input::Insets insets;
};

// The goals of every tutorial room (its exits, portals and keys) against the HUD, on portrait phones from
// 9:16 to 9:21, with the player at the room's entrance and the camera come to rest: a goal on the screen lies
// clear of every HUD widget, and while the room's goal is out of the part of the screen the HUD leaves free,
// the edge arrow shows, itself clear of the HUD.
class GoalsInViewTest : public GameTestWorld {
  protected:
    void SetUp() override { world.LoadSceneNow("Tutorial"); }

    // The HUD's widgets over the room (the translucent shade behind the top ones excepted).
    std::vector<eng::Rect> HudRects() {
        std::vector<eng::Rect> rects;
        for (const char* path : {"Canvas/Hearts", "Canvas/Coins", "Canvas/Timer", "Canvas/Score",
                                 "Canvas/PauseButton", "Canvas/ItemSlot"}) {
            const eng::SceneObject* o = world.Find(path);
            EXPECT_NE(o, nullptr) << path;
            if (o && o->activeInHierarchy())
                rects.push_back(o->GetComponent<eng::RectWidget>()->screenRect());
        }
        return rects;
    }
    static void Collect(const eng::SceneObject& object, std::vector<const eng::SceneObject*>& goals) {
        for (const eng::SceneObject* child : object.children()) {
            if (!child->activeInHierarchy()) continue;
            if (child->tag() == game::Tags::Door || child->tag() == game::Tags::Key ||
                child->GetComponent<game::PortalDoorScript>())
                goals.push_back(child);
            Collect(*child, goals);
        }
    }
};

TEST_F(GoalsInViewTest, EveryTutorialRoomsExitAndKeyAreClearOfTheHudOrPointedAtFromTheEdge) {
    const Screen screens[] = {
        {"9:16 (540x960)", {540, 960}, {}},
        {"9:19.5 (1170x2532 with a notch)", {1170, 2532}, {0, 0, 141, 102}},
        {"9:21 (1080x2520)", {1080, 2520}, {}},
    };
    game::LevelManager& levels = *hub().levels;
    eng::Camera& camera = *hub().assets->mainCam;
    eng::SceneObject& player = *hub().assets->player;
    std::vector<game::GoalArrow*> arrows;
    world.FindAll(arrows, true);
    ASSERT_EQ(arrows.size(), 1u);
    game::GoalArrow& arrow = *arrows.front();
    const size_t roomCount = levels.Bucket(0).size();
    ASSERT_GE(roomCount, 2u);
    int pointed = 0, clear = 0;
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        world.input().SetScreenSize(s.size);
        world.input().SetSafeAreaInsets(s.insets);
        for (size_t k = 0; k < roomCount; ++k) {
            // Into room k as a player arrives there, without a key.
            if (levels.CurrentRoom()) {
                hub().pools->DeactivateAll();
                levels.CurrentRoom()->DeactivateLevel();
            }
            levels.CurrentLevel = static_cast<int>(k);
            levels.ActivateLevel();
            hub().inventory->LoseKey();
            const game::LevelScript& room = *levels.CurrentRoom();
            SCOPED_TRACE(room.object().name());
            camera.object().SetPosition(
                {player.position().x, player.position().y, camera.object().position().z});
            hub().gamePaused = false;
            Frames(3);
            hub().gamePaused = false;  // a note that opened: the arrow shows in play
            arrow.UpdateArrow();

            const std::vector<eng::Rect> hud = HudRects();
            std::vector<const eng::SceneObject*> goals;
            Collect(room.object(), goals);
            ASSERT_FALSE(goals.empty());
            for (const eng::SceneObject* goal : goals) {
                const eng::Vec2 at = camera.WorldToScreenPoint(goal->position(), s.size);
                for (const eng::Rect& r : hud)
                    EXPECT_FALSE(r.Contains(at))
                        << goal->name() << " under the HUD at " << at.x << ", " << at.y;
            }
            const eng::SceneObject* goal = arrow.Goal();
            ASSERT_NE(goal, nullptr);
            const eng::Vec2 at = camera.WorldToScreenPoint(goal->position(), s.size);
            const bool inFree = arrow.FreeRect().Contains(at);
            EXPECT_EQ(arrow.showing(), !inFree) << goal->name() << " at " << at.x << ", " << at.y;
            if (arrow.showing()) {
                ++pointed;
                const eng::Vec2 tip = camera.WorldToScreenPoint(arrow.arrow->position(), s.size);
                for (const eng::Rect& r : hud)
                    EXPECT_FALSE(r.Contains(tip)) << "the arrow under the HUD at " << tip.x << ", " << tip.y;
                // It points from the free part's middle towards the goal.
                const eng::Vec2 d = at - arrow.FreeRect().center();
                const eng::Vec3 up = arrow.arrow->up();
                EXPECT_GT(up.x * d.x + up.y * d.y, 0.9f * eng::Vec2(d).Length());
            } else {
                ++clear;
            }
        }
    }
    // Both cases come up: a goal seen from the entrance, and one out of view.
    EXPECT_GT(pointed, 0);
    EXPECT_GT(clear, 0);
}

}  // namespace
