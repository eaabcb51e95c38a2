#pragma once

#include <cmath>

#include "engine/Host.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
#include "tests/support/GameHostConfig.h"

// The game scene as a headless run plays it, with every copy of every pool in play in the first room:
// monsters chasing the player and attacking, effects flying, spreading and ending, pickups lying about,
// turrets riding on the player. Each frame first hands out again whatever returned to its pool, so the room
// stays full. The player survives every hit, the countdown does not run out and the room's exit is shut, so
// the run stays in that room. Frames are drawn with rasterizing off: the draw list is built, the pixels are
// not. Shared by the busy-room benchmark and the test that its steady frames allocate nothing.
namespace busy {

class BusyRoom {
  public:
    static constexpr float kFrame = eng::World::kFixedStep;  // one physics step a frame

    BusyRoom() : host_(DrawingGameConfig(11)) {
        eng::World& w = world();
        w.LoadSceneNow("GameScene");
        hub_ = game::GameMaster::master.get();
        host_.renderer()->SetRasterize(false);
        hub_->stats->iHealth = 1 << 30;
        hub_->timer->SetTime(1.0e7f);
        if (const game::LevelScript* room = hub_->levels->CurrentRoom()) {
            centre_ = room->object().position();
            ShutExits(room->object());
        }
        TopUp();
    }

    eng::World& world() { return host_.world(); }
    eng::Host& host() { return host_; }
    game::GameMaster& hub() { return *hub_; }

    // One frame: the returned copies handed out again, the world's frame, the draw list.
    void Frame() {
        HandOut();
        Play();
    }
    // The two halves of a frame: the copies that returned to their pools handed out again; the world's frame
    // and the draw list.
    void HandOut() { TopUp(); }
    void Play() {
        world().RunFrame(kFrame);
        host_.renderer()->Render(world());
    }
    // Copies of every pool that are in play now.
    [[nodiscard]] int CopiesInPlay() const {
        int n = 0;
        for (int p = 0; p < game::PoolManager::kPoolCount; ++p) {
            const game::Pool* pool = hub_->pools->GetPool(static_cast<game::PoolManager::PoolIDs>(p));
            for (int i = 0; pool && i < pool->size(); ++i)
                n += pool->copy(i)->activeSelf() ? 1 : 0;
        }
        return n;
    }
    // Copies handed out again by the frames so far (turrets not counted).
    [[nodiscard]] long long handedOut() const { return handedOut_; }
    [[nodiscard]] int CopyCount() const {
        int n = 0;
        for (int p = 0; p < game::PoolManager::kPoolCount; ++p) {
            if (const game::Pool* pool = hub_->pools->GetPool(static_cast<game::PoolManager::PoolIDs>(p)))
                n += pool->size();
        }
        return n;
    }

  private:
    using PoolIDs = game::PoolManager::PoolIDs;

    // The exits' triggers would take the player, pushed about by the crowd, into the next room.
    static void ShutExits(eng::SceneObject& o) {
        if (o.CompareTag("Door")) o.SetActive(false);
        for (eng::SceneObject* child : o.children())
            ShutExits(*child);
    }

    static bool IsTurretPool(int p) {
        return p >= static_cast<int>(PoolIDs::fireCrossbowEffectPool) &&
               p <= static_cast<int>(PoolIDs::psyCrossbowEffectPool);
    }

    // Every pool's free next copies handed out as the game hands them out: at a place of its own on a grid
    // over the middle of the room (11 by 19 units, inside the smallest first room's walls), flying off in
    // a direction of its own; turrets onto the player.
    void TopUp() {
        eng::SceneObject& player = *hub_->assets->player;
        for (int p = 0; p < game::PoolManager::kPoolCount; ++p) {
            game::Pool& pool = *hub_->pools->GetPool(static_cast<PoolIDs>(p));
            for (int tries = 0; tries < pool.size(); ++tries) {
                const eng::SceneObject* next = pool.GetTransformFromPool();
                if (!next || next->activeSelf()) break;
                const int slot = p * pool.size() + pool.next();
                if (IsTurretPool(p)) {
                    pool.SetParentFromPool(player);
                    continue;
                }
                constexpr int kColumns = 13;
                const float x = -4.5f + 0.75f * static_cast<float>(slot % kColumns);
                const float y = -8.5f + 0.75f * static_cast<float>(slot / kColumns % 23);
                const float turn = 2.4f * static_cast<float>(slot);  // about the golden angle
                pool.ActivateFromPool(centre_ + eng::Vec3{x, y, 0.0f},
                                      {std::sin(turn), std::cos(turn), 0.0f});
                ++handedOut_;
            }
        }
    }

    eng::Host host_;
    game::GameMaster* hub_ = nullptr;
    eng::Vec3 centre_;
    long long handedOut_ = 0;
};

}  // namespace busy
