#include <gtest/gtest.h>

#include <string>

#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "tests/support/BusyRoom.h"

namespace {

using P = game::PoolManager::PoolIDs;

TEST(PoolInvariants, HoldWhileEveryCopyIsHandedOutAndPutAwayAgainInABusyRoom) {
    busy::BusyRoom room;
    EXPECT_EQ(room.hub().pools->CheckInvariants(), "");
    for (int frame = 0; frame < 300; ++frame) {
        room.Frame();
        const std::string problem = room.hub().pools->CheckInvariants();
        ASSERT_EQ(problem, "") << "frame " << frame;
    }
    EXPECT_GT(room.CopiesInPlay(), room.CopyCount() / 2);
    room.hub().levels->DeactivateLevel();  // everything put away
    EXPECT_EQ(room.hub().pools->CheckInvariants(), "");
}

TEST(PoolInvariants, NameACopyPutAwayOutsideThePoolParentOrLostBelowAnInactiveParent) {
    busy::BusyRoom room;
    game::Pool& pool = *room.hub().pools->GetPool(P::explosionPool);
    eng::SceneObject& copy = *pool.copy(0);

    // Switched off where it stands, below an object of the room instead of the pool parent.
    eng::SceneObject& elsewhere = room.world().CreateObject("Elsewhere");
    copy.SetParent(&elsewhere);
    copy.SetActive(false);
    const std::string away = room.hub().pools->CheckInvariants();
    EXPECT_NE(away.find("copy 0 (" + copy.name() + ") was put away outside the pool parent"),
              std::string::npos)
        << away;

    // In play, but below an object that is switched off: out of sight, and never handed out again.
    copy.SetActive(true);
    elsewhere.SetActive(false);
    const std::string lost = room.hub().pools->CheckInvariants();
    EXPECT_NE(lost.find("is in play below an inactive parent"), std::string::npos) << lost;

    elsewhere.SetActive(true);
    pool.DeactivateFromPool(0);  // back under the pool parent
    EXPECT_EQ(room.hub().pools->CheckInvariants(), "");
}

}  // namespace
