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
