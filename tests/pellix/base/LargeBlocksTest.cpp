#include "pellix/base/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Blocks on both sides of the size where the mapping takes over: each is
// written end to end and read back, and a mapped block starts on a 2 MB
// boundary (the start huge pages need).
TEST(LargeBlocksTest, BlocksOfEverySizeHoldTheirBytesAndMappedOnesAreAligned)
{
    constexpr size_t kTwoMb = size_t(2) << 20;
    const size_t sizes[] = {0, 1, 4096, kTwoMb - 1, kTwoMb, kTwoMb + 1, 3 * kTwoMb + 12345};
    std::vector<unsigned char*> blocks;
    for (size_t size : sizes) {
        auto* block = static_cast<unsigned char*>(PellixLargeAlloc(size));
        ASSERT_NE(block, nullptr) << size;
        if (size >= kTwoMb) {
            EXPECT_EQ(uintptr_t(block) % kTwoMb, 0u) << size;
        }
        for (size_t i = 0; i < size; ++i)
            block[i] = static_cast<unsigned char>(i * 7 + size);
        blocks.push_back(block);
    }
    // Every block is checked after all were made: none overlaps another.
    for (size_t n = 0; n < blocks.size(); ++n) {
        const size_t size = sizes[n];
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(blocks[n][i], static_cast<unsigned char>(i * 7 + size)) << size << " at " << i;
        PellixLargeFree(blocks[n], size);
    }
}

// A vector grown across the size and shrunk back keeps its elements through
// every move between heap and mapped storage.
TEST(LargeBlocksTest, VectorGrowsAcrossTheMappedSizeAndBack)
{
    std::vector<uint64_t, CLargeBlockAllocator<uint64_t>> values;
    for (uint64_t i = 0; i < 700000; ++i)
        values.push_back(i * 0x9E3779B97F4A7C15ull);
    values.resize(1000);
    values.shrink_to_fit();
    ASSERT_EQ(values.size(), 1000u);
    for (uint64_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], i * 0x9E3779B97F4A7C15ull);
}
