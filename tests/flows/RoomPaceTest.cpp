#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/rooms/TiledMap.h"
#include "game/actors/MonsterScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/score/StatsManager.h"
#include "tests/flows/RoomFlow.h"

namespace {

const std::string kRooms = std::string(RUNEDASH_ASSET_DIR) + "/rooms/";

// A room of the game played by arrow keys from its entrance through the cells of a route (column and row as
// the editor counts them) to its exit: the weights it pushes on the way must seat on their steps and lift
// the barriers, and the walk, the least a player does to get out, must leave a good share of the room's
// time for the fights and the coins that a good player takes on the way.
class RoomPaceTest : public RoomFlow {
  protected:
    explicit RoomPaceTest(const std::string& map)
        : RoomFlow(map, Fixture("ArrowKeys.touch")), map_(world.maps().Get(map)) {}

    eng::Vec2 Centre(int column, int row) const {
        return {static_cast<float>(column) + 0.5f - static_cast<float>(map_.width) * 0.5f,
                static_cast<float>(map_.height) * 0.5f - static_cast<float>(row) - 0.5f};
    }

    // Walks the route and returns the seconds it took to score, or a negative number when the exit was not
    // reached within the room's time. The room's monsters are put away first: the walk measures the way and
    // the work, not a fight.
    double Walk(const std::vector<std::pair<int, int>>& route) {
        std::vector<game::MonsterScript*> monsters;
        hub().levels->CurrentRoom()->object().GetComponentsInChildren(monsters);
        for (game::MonsterScript* m : monsters)
            m->object().SetActive(false);
        eng::Input& input = world.input();
        const float limit = hub().levels->CurrentRoom()->fTime;
        size_t next = 0;
        const eng::Key keys[] = {eng::Key::Left, eng::Key::Right, eng::Key::Up, eng::Key::Down};
        bool held[4] = {};
        while (now < limit) {
            const eng::Vec3 at = hub().assets->player->position();
            eng::Vec2 to = Centre(route[next].first, route[next].second);
            const float dx = to.x - at.x, dy = to.y - at.y;
            if (std::abs(dx) < 0.55f && std::abs(dy) < 0.55f && next + 1 < route.size()) ++next;
            const bool want[4] = {-dx > 0.1f, dx > 0.1f, dy > 0.1f, -dy > 0.1f};
            for (int k = 0; k < 4; ++k) {
                if (want[k] && !held[k]) input.KeyDown(keys[k]);
                if (!want[k] && held[k]) input.KeyUp(keys[k]);
                held[k] = want[k];
            }
            PlayUntil(now + kScreenFrame);
            if (hub().stats->iScore > 0) return now;
        }
        const eng::Vec3 at = hub().assets->player->position();
        char where[96];
        std::snprintf(where, sizeof where, "stopped at (%.2f, %.2f) on the way to cell (%d, %d)", at.x, at.y,
                      route[next].first, route[next].second);
        stop = where;
        return -1.0;
    }

    // The share of the room's time that a walk of `took` seconds leaves lies in [low, high].
    void ExpectLeft(double took, double low, double high) {
        ASSERT_GT(took, 0.0) << stop;
        const double left = 1.0 - took / hub().levels->CurrentRoom()->fTime;
        std::printf("%.2f s, %.0f %% of the time left\n", took, 100.0 * left);
        EXPECT_GT(left, low) << took << " s";
        EXPECT_LT(left, high) << took << " s";
    }

    std::string stop;
    const eng::TiledMap& map_;
};

class CounterweightPace : public RoomPaceTest {
  protected:
    CounterweightPace() : RoomPaceTest(kRooms + "Counterweight.tmj") {}
};

// Up the lane under the step, one push to seat the weight, and round by the west side to the lifted barrier.
TEST_F(CounterweightPace, OnePushUpTheLaneLiftsTheBarrierBeforeTheExit) {
    const double took = Walk({{7, 12}, {7, 10}, {7, 12}, {5, 12}, {5, 7}, {7, 7}, {7, 3}, {7, 2}});
    ExpectLeft(took, 0.4, 0.75);
}

class BellowsPace : public RoomPaceTest {
  protected:
    BellowsPace() : RoomPaceTest(kRooms + "Bellows.tmj") {}
};

// Round the east side into the lane's mouth, one push west onto the step, then up the middle to the exit.
TEST_F(BellowsPace, OnePushWestLiftsTheBarrierBeforeTheExit) {
    const double took =
        Walk({{14, 14}, {14, 11}, {13, 11}, {14, 11}, {14, 14}, {8, 14}, {8, 8}, {8, 3}, {8, 2}});
    ExpectLeft(took, 0.4, 0.75);
}

class VestibulePace : public RoomPaceTest {
  protected:
    VestibulePace() : RoomPaceTest(kRooms + "Vestibule.tmj") {}
};

// A collector's round of the first room a run may draw: every coin of the bottom and the top, and the rune in
// the waist on the way, past the two dummies; it still gets out with a fifth of the time or more to spare.
TEST_F(VestibulePace, EveryCoinAndTheRuneLeaveAFifthOfTheTime) {
    const double took = Walk({{7, 17},
                              {3, 16},
                              {3, 15},
                              {11, 15},
                              {11, 14},
                              {7, 12},
                              {7, 9},
                              {7, 7},
                              {4, 6},
                              {4, 5},
                              {5, 3},
                              {9, 3},
                              {10, 5},
                              {7, 4},
                              {7, 2}});
    ExpectLeft(took, 0.2, 0.45);
}

}  // namespace
