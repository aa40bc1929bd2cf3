/*
 * Exercises the GlobalLock family of calls on handles owned by GlobalBlock: zeroed allocation,
 * nested locks, moved ownership and resizing. The tests that resize let go of their lock before
 * GlobalReAlloc and lock again to look at the bytes, and they expect the handle itself to stay the
 * same.
 */
#include "platform/memory/GlobalMemory.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(GlobalMemory, AllocatesZeroedAndLocksNest)
{
    GlobalBlock block = GlobalBlock::allocate(64);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.size(), 64u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block.get()));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0);
    EXPECT_EQ(GlobalLock(block.get()), bytes);
    // Two locks are held here. The first unlock leaves one, so it returns true; the second drops
    // the count to zero and returns false, as does a further unlock of a block that is no longer
    // locked.
    EXPECT_TRUE(GlobalUnlock(block.get()));
    EXPECT_FALSE(GlobalUnlock(block.get()));
    EXPECT_FALSE(GlobalUnlock(block.get()));
}

TEST(GlobalMemory, OwnershipMovesExplicitly)
{
    GlobalBlock a = GlobalBlock::allocate(8);
    HGLOBAL h = a.get();
    GlobalBlock b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), h);
    // After release() the block no longer owns the handle, so the test has to free it; GlobalFree
    // answers null on success.
    HGLOBAL released = b.release();
    EXPECT_FALSE(b);
    EXPECT_EQ(GlobalFree(released), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsBytesAndZeroesGrowth)
{
    GlobalBlock block = GlobalBlock::allocate(4);
    static_cast<unsigned char*>(GlobalLock(block.get()))[3] = 0xAB;
    GlobalUnlock(block.get());
    ASSERT_EQ(GlobalReAlloc(block.get(), 16), block.get());
    GlobalLockGuard lock(block.get());
    EXPECT_EQ(lock.as<unsigned char>()[3], 0xAB);
    EXPECT_EQ(lock.as<unsigned char>()[15], 0);
}

// Blocks of a photo's size live in their own mapping; sizes cross between that and the heap.
TEST(GlobalMemory, LargeBlocksAreZeroedAndKeepTheirBytesAcrossReAlloc)
{
    constexpr std::size_t kLarge = std::size_t{9} << 20;
    const std::size_t steps[] = {std::size_t{20} << 20, kLarge + 3, 4096, std::size_t{12} << 20};
    GlobalBlock block = GlobalBlock::allocate(kLarge);
    ASSERT_TRUE(block);
    std::size_t size = kLarge;
    {
        GlobalLockGuard lock(block.get());
        auto* bytes = lock.as<unsigned char>();
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[size - 1], 0);
        bytes[0] = 0x11;
        bytes[100] = 0x22;
    }
    // From 9 MiB the block grows to 20 MiB, shrinks to 9 MiB + 3, then to 4096 bytes, and grows to
    // 12 MiB. No step goes below 101 bytes, so the marks at 0 and 100 must survive them all.
    for (const std::size_t next : steps) {
        SCOPED_TRACE(next);
        ASSERT_EQ(GlobalReAlloc(block.get(), next), block.get());
        EXPECT_EQ(block.size(), next);
        GlobalLockGuard lock(block.get());
        auto* bytes = lock.as<unsigned char>();
        EXPECT_EQ(bytes[0], 0x11);
        EXPECT_EQ(bytes[100], 0x22);
        if (next > size) {
            EXPECT_EQ(bytes[size], 0);
            EXPECT_EQ(bytes[next - 1], 0);
        }
        bytes[next - 1] = 0x33;
        size = next;
    }
    GlobalBlock unset = GlobalBlock::allocateUnset(kLarge);
    ASSERT_TRUE(unset);
    GlobalLockGuard lock(unset.get());
    lock.as<unsigned char>()[kLarge - 1] = 0x44;
    EXPECT_EQ(lock.as<unsigned char>()[kLarge - 1], 0x44);
}
