#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "tests/support/BusyRoom.h"
#include "tests/support/HeapCounter.h"

namespace {

// The busiest room the game can have, every pool copy in play, keeps to the heap budget of steady play:
// after a warm-up in which the crowd meets and every copy has lived twice (the longest lives are 6 s) (lists
// and Box2D's pools reach their working size), its frames, with the copies that return handed out again and
// the draw list built, make no heap allocation at all.
TEST(BusyRoomTest, SteadyFramesWithEveryPoolCopyInPlayAllocateNothing) {
    if (!heap::CountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    busy::BusyRoom room;
    EXPECT_GT(room.CopyCount(), 250) << "the pooled templates are in the game hub";
    for (int i = 0; i < 800; ++i)
        room.Frame();
    const long long before = heap::Allocations();
    int inPlay = 0;
    for (int i = 0; i < 100; ++i) {
        room.Frame();
        inPlay += room.CopiesInPlay();
    }
    EXPECT_EQ(heap::Allocations() - before, 0);
    EXPECT_FALSE(room.hub().gamePaused);
    // Flying effects end on the crowd within a few steps, so not every copy is out at a frame's end.
    EXPECT_GT(inPlay / 100, room.CopyCount() * 2 / 3) << "the room stays full";
    EXPECT_GT(room.host().renderer()->lastQuads(), 300);
}

}  // namespace
