#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/bot/Bot.h"
#include "app/bot/PathGrid.h"
#include "engine/Host.h"
#include "engine/core/World.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/game/GameTestWorld.h"

namespace {

// A 9 x 9 lattice one unit apart with a wall along x = 4 from y = 0 up to `wallTop`.
bot::PathGrid WalledGrid(int wallTop) {
    bot::PathGrid grid;
    grid.Reset({0.0f, 0.0f}, 1.0f, 9, 9);
    for (int y = 0; y <= wallTop; ++y)
        grid.SetBlocked(grid.NodeAt({4.0f, static_cast<float>(y)}), true);
    return grid;
}

TEST(BotPathGrid, TheWayGoesRoundAWallThroughItsGapNotStraightAcross) {
    const bot::PathGrid grid = WalledGrid(7);
    const int from = grid.NodeAt({0.0f, 0.0f});
    const int to = grid.NodeAt({8.0f, 0.0f});
    std::vector<float> field;
    grid.DistanceField({to}, field);
    ASSERT_LT(field[from], bot::PathGrid::kUnreachable);
    EXPECT_GT(field[from], 16.0f);  // up to the gap at y = 8 and down again
    std::vector<int> way;
    grid.Descend(from, field, 100, way);
    ASSERT_FALSE(way.empty());
    EXPECT_EQ(way.back(), to);
    bool throughGap = false;
    for (int node : way) {
        EXPECT_FALSE(grid.blocked(node));
        throughGap = throughGap || node == grid.NodeAt({4.0f, 8.0f});
    }
    EXPECT_TRUE(throughGap);
    EXPECT_FALSE(grid.Clear({0.0f, 0.0f}, {8.0f, 0.0f}));
    EXPECT_TRUE(grid.Clear({0.0f, 8.0f}, {8.0f, 8.0f}));
    // The free node nearest a blocked point lies beside it.
    EXPECT_EQ(grid.NearestFree({4.0f, 3.0f}, 1.5f) % 9 != 4, true);
    EXPECT_EQ(grid.NearestFree({4.0f, 3.0f}, 0.5f), -1);
}

TEST(BotPathGrid, AClosedWallIsPassedOnlyThroughATwinLink) {
    bot::PathGrid grid = WalledGrid(8);
    const int from = grid.NodeAt({0.0f, 0.0f});
    const int to = grid.NodeAt({8.0f, 0.0f});
    std::vector<float> field;
    grid.DistanceField({to}, field);
    EXPECT_EQ(field[from], bot::PathGrid::kUnreachable);
    std::vector<int> way;
    grid.Descend(from, field, 100, way);
    EXPECT_TRUE(way.empty());

    const int a = grid.NodeAt({2.0f, 4.0f});
    const int b = grid.NodeAt({6.0f, 4.0f});
    grid.AddLink(a, b, 1.0f);
    grid.DistanceField({to}, field);
    ASSERT_LT(field[from], bot::PathGrid::kUnreachable);
    grid.Descend(from, field, 100, way);
    ASSERT_GE(way.size(), 2u);
    EXPECT_EQ(way.back(), to);
    EXPECT_NE(std::find(way.begin(), way.end(), a), way.end());
    EXPECT_NE(std::find(way.begin(), way.end(), b), way.end());
    // Links lead one way only.
    grid.DistanceField({from}, field);
    EXPECT_EQ(field[to], bot::PathGrid::kUnreachable);
}

// The bot in process, on the real game scene, frame by frame as the app runs it.
class BotInScene : public ::testing::Test {
  protected:
    static eng::HostConfig Config() {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;
        return config;
    }
    void SetUp() override { world.LoadSceneNow("GameScene"); }
    void Play(double seconds) {
        const double end = world.time() + seconds;
        while (world.time() < end) {
            player.BeforeFrame();
            world.RunFrame(1.0f / 60.0f);
            player.AfterFrame();
        }
    }
    game::GameMaster& hub() { return *game::GameMaster::master; }

    eng::Host host{Config()};
    eng::World& world = host.world();
    bot::Bot player{world, world.input(), 3};
};

TEST_F(BotInScene, ThePauseScreenIsLeftWithItsButtonOrTheBackGestureAndPlayGoesOn) {
    Play(2.0);
    const eng::Vec3 start = hub().assets->player->position();
    hub().PauseGame();
    ASSERT_TRUE(hub().pauseScreenShown());
    Play(3.0);
    EXPECT_FALSE(hub().pauseScreenShown());
    EXPECT_FALSE(hub().gamePaused);
    Play(2.0);
    EXPECT_GT(eng::Distance(hub().assets->player->position(), start), 1.0f);
    EXPECT_TRUE(player.failure().empty()) << player.failure();
}

TEST_F(BotInScene, AGameLeftPausedWithNothingToTapIsStuckAfterAMinute) {
    Play(1.0);
    hub().gamePaused = true;  // paused by nothing the player can answer
    Play(bot::Bot::kStuckPause - 5.0);
    EXPECT_TRUE(player.failure().empty()) << player.failure();
    Play(6.0);
    EXPECT_NE(player.failure().find("stuck: GameScene has been paused for 60 s"), std::string::npos)
        << player.failure();
    EXPECT_NE(player.failure().find("nothing on screen"), std::string::npos) << player.failure();
}

// The first run of a bot session: the rooms it cleared before the run ended, or by the last frame.
int FirstRunRooms(const RunResult& r) {
    std::smatch m;
    if (std::regex_search(r.out, m, std::regex("run 1 over after ([0-9]+) rooms"))) return std::stoi(m[1]);
    if (std::regex_search(r.out, m, std::regex("runs 1, rooms cleared ([0-9]+),"))) return std::stoi(m[1]);
    return 0;
}

TEST(BotSession, ClearsTheFirstThreeRoomsOfARunOnMostSeedsAndRepeatsItselfForASeed) {
    // 200 s of game time: the home screen, the tutorial and the start of the first run.
    constexpr int kSeeds = 20;
    std::vector<std::future<RunResult>> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        runs.push_back(std::async(std::launch::async, [seed] {
            return Runedash({"--headless", "--bot", "--seed", std::to_string(seed), "--frames", "12000"});
        }));
    }
    int cleared = 0;
    std::string figures;
    std::vector<RunResult> results;
    for (auto& run : runs) {
        results.push_back(run.get());
        const RunResult& r = results.back();
        EXPECT_NE(r.out.find(", rooms cleared "), std::string::npos) << r.out << r.err;
        const int rooms = FirstRunRooms(r);
        figures += " " + std::to_string(rooms);
        cleared += rooms >= 3 ? 1 : 0;
    }
    // 20 of 20 when measured; the threshold leaves room for harder rooms to come.
    EXPECT_GE(cleared, 16) << "rooms of the first run by seed:" << figures;
    const RunResult again = Runedash({"--headless", "--bot", "--seed", "1", "--frames", "12000"});
    EXPECT_EQ(again.out, results[0].out);
    EXPECT_TRUE(std::regex_search(again.out,
                                  std::regex("runs [1-9][0-9]*, rooms cleared [1-9][0-9]*, deaths by damage "
                                             "[0-9]+, deaths by time [0-9]+, revivals [0-9]+, coins "
                                             "[0-9]+, skins bought [0-9]+\n$")))
        << again.out;
}

// The score of a room preview's final line: rooms cleared, the room coming back after each clear.
int PreviewScore(const RunResult& r) {
    std::smatch m;
    return std::regex_search(r.out, m, std::regex(", score ([0-9]+),")) ? std::stoi(m[1]) : -1;
}

TEST(BotSession, ClearsARoomOfEveryDepthWithItsPuzzleOrBoss) {
    // A minute of play in each room's preview. The rooms ask for what the deeper runs end on: a weight
    // pushed up a lane onto its step and one pushed sideways into a niche (the barrier on the exit lifts), a
    // pot broken or a rune fetched to open a portal, and sleeping bosses woken and beaten for the chest's
    // key.
    struct Case {
        const char* room;
        int depth;
    };
    const Case cases[] = {{"Vestibule", 0}, {"Armoury", 1}, {"Counterweight", 2}, {"Bellows", 2}, {"Kiln", 3},
                          {"Barracks", 4},  {"Den", 4}};
    // Three seeds a room: a clear in any of them passes.
    constexpr int kSeeds = 3;
    std::vector<std::future<RunResult>> runs;
    for (const Case& c : cases) {
        const std::string map = std::string(RUNEDASH_ASSET_DIR) + "/rooms/" + c.room + ".tmj";
        for (int seed = 1; seed <= kSeeds; ++seed) {
            runs.push_back(std::async(std::launch::async, [map, seed] {
                return Runedash({"--headless", "--bot", "--seed", std::to_string(seed), "--room", map,
                                 "--frames", "3600"});
            }));
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        int cleared = 0;
        std::string outs;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const RunResult r = runs[i * kSeeds + static_cast<size_t>(seed - 1)].get();
            EXPECT_EQ(r.exitCode, 0) << cases[i].room << ": " << r.out << r.err;
            cleared += std::max(PreviewScore(r), 0);
            outs += r.out;
        }
        EXPECT_GE(cleared, 1) << cases[i].room << " (depth " << cases[i].depth << ") never cleared:\n"
                              << outs;
    }
}

}  // namespace
