#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/rooms/RoomBuilder.h"
#include "game/Game.h"
#include "game/actors/MonsterSpawn.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

using Monster = game::AssetManager::MonsterIDs;
using Effect = game::AssetManager::EffectIDs;

const std::string kMap = std::string(RUNEDASH_ASSET_DIR) + "/rooms/Crypt.tmj";

// The crypt, an easy room with one dummy spawner halfway up, in the room preview at 60 frames a second with
// the player standing at the entrance and no finger on the screen.
class MonsterFightTest : public GameTestWorld {
  protected:
    MonsterFightTest() {
        world.LoadSceneFromJson(game::RoomPreviewScene(kMap), "the preview scene of the crypt", "RoomPreview");
        const std::optional<eng::Vec2> entrance = eng::RoomBuilder::EntrancePosition(world.maps().Get(kMap));
        if (entrance) hub().assets->player->Teleport(eng::Vec3(entrance->x, entrance->y, 0.0f));
    }
    void PlayUntil(double until) {
        while (now + kScreenFrame / 2 < until)
            PlayFrame();
    }
    void PlayFrame() {
        now += kScreenFrame;
        world.RunFrame(static_cast<float>(kScreenFrame));
    }
    static int Active(const game::Pool& pool) {
        int n = 0;
        for (int i = 0; i < pool.size(); ++i)
            n += pool.copy(i)->activeSelf() ? 1 : 0;
        return n;
    }

    static constexpr double kScreenFrame = 1.0 / 60.0;
    double now = 0.0;
};

TEST_F(MonsterFightTest, ASpawnedDummyChasesTheStillPlayerAndItsFireballsCostHearts) {
    std::vector<game::MonsterSpawn*> spawners;
    world.FindAll(spawners);
    ASSERT_EQ(spawners.size(), 1u);
    const game::MonsterSpawn& spawner = *spawners[0];
    const game::Pool& dummies = *hub().pools->PoolOf(Monster::Dummy);
    const game::Pool& fireballs = *hub().pools->PoolOf(Effect::FireBall);
    const eng::SceneObject& player = *hub().assets->player;
    const game::StatsManager& stats = *hub().stats;

    // The first dummy climbs out of the pit one interval after the room starts.
    PlayUntil(spawner.fCoolDownTime - 0.1);
    EXPECT_EQ(Active(dummies), 0);
    PlayUntil(spawner.fCoolDownTime + 0.1);
    ASSERT_EQ(Active(dummies), 1);
    const eng::SceneObject& dummy = *dummies.copy(0);
    EXPECT_LT(eng::Distance(dummy.position(), spawner.object().position()), 0.5f);

    // It turns round from the upward heading it came out with and walks at the player, which stands still.
    const float start = eng::Distance(dummy.position(), player.position());
    PlayUntil(now + 4.0);
    EXPECT_LT(eng::Distance(dummy.position(), player.position()), start - 4.0f);

    // Within its reach it shoots; a fireball that reaches the player costs a heart.
    bool fireballOut = false;
    while (stats.iHealth == 3 && now < 15.0) {
        fireballOut = fireballOut || Active(fireballs) > 0;
        PlayFrame();
    }
    EXPECT_EQ(stats.iHealth, 2) << "at " << now << " s";
    EXPECT_TRUE(fireballOut);
    PlayUntil(now + 4.0);
    EXPECT_LT(stats.iHealth, 2);  // and it goes on shooting
}

// The same fight through the game's executable: standing still in the crypt for its fifteen seconds costs
// hearts, and the captured frames show the dummy and its fireballs.
TEST(MonsterFightAppTest, StandingStillInTheCryptCostsHeartsInTheHeadlessGame) {
    TempFolder folder;
    const RunResult r = Runedash({"--headless", "--room", kMap, "--frames", "780", "--screenshot-every", "180",
                                  folder / "fight-", "--screenshot", folder / "end.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene RoomPreview, 780 frames"), std::string::npos) << r.out;
    const size_t at = r.out.find("hearts ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_LT(std::stoi(r.out.substr(at + 7)), 3) << r.out;
    EXPECT_EQ(PngSize(ReadFile(folder / "fight-00720.png")), std::make_pair(540, 960));
    EXPECT_EQ(PngSize(ReadFile(folder / "end.png")), std::make_pair(540, 960));
}

}  // namespace
