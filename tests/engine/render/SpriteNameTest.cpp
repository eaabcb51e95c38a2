#include <gtest/gtest.h>

#include <string>

#include "engine/render/SpriteLibrary.h"
#include "tests/support/HeapCounter.h"

namespace {

// An animator moves a sprite between frame names of different lengths in play ("dummy/down_0", then
// "dummy/right_attack"): the name is kept without allocating, and a new name is looked up again.
TEST(SpriteNameTest, ALongerFrameNameInPlayIsKeptWithoutAllocating) {
    eng::SpriteName name;
    name.Set("dummy/down_0");
    const std::string longer = "dummy/right_attack_overlay_0";
    ASSERT_LE(longer.size(), eng::SpriteName::kReservedLength);
    ASSERT_GT(longer.size(), std::string().capacity());  // beyond what a string keeps without the heap
    if (!heap::CountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    const long long before = heap::Allocations();
    name.Set(longer);
    name.Set("dummy/down_0");
    EXPECT_EQ(heap::Allocations() - before, 0);
    EXPECT_EQ(name.name(), "dummy/down_0");
}

}  // namespace
