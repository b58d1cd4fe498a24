/*
 * Exercises the source of large aligned blocks, which are carved in sequence from bigger regions.
 * Blocks that were given back are reused, last in first out, before carving goes on.
 */
#include "kite/core/objects/SlabSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using kite::SlabSource;

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kRegion = 4 * kBlock;

TEST(SlabSourceTest, BlocksAreAlignedDistinctAndCarvedRegionAfterRegion)
{
    SlabSource source(kBlock, kRegion);
    std::vector<char*> blocks;
    for (int i = 0; i < 10; ++i) // two and a half regions
        blocks.push_back(static_cast<char*>(source.take()));
    std::set<std::uintptr_t> regions;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        const auto address = reinterpret_cast<std::uintptr_t>(blocks[i]);
        EXPECT_EQ(address % kBlock, 0u);
        // Clearing the low bits rounds the address down to a multiple of the region size, so
        // blocks of one region yield the same value.
        regions.insert(address & ~std::uintptr_t{kRegion - 1});
        // Blocks 0, 4 and 8 begin a region and may lie anywhere relative to the block before.
        if (i % 4 != 0) {
            EXPECT_EQ(blocks[i] - blocks[i - 1], std::ptrdiff_t(kBlock)); // side by side in a region
        }
        std::memset(blocks[i], int(i), kBlock); // the whole block is usable
    }
    // Ten blocks at four to a region need three regions, the last one half used.
    EXPECT_EQ(regions.size(), 3u);
}

TEST(SlabSourceTest, ABlockGivenBackIsTakenAgainBeforeAnyNewOne)
{
    SlabSource source(kBlock, kRegion);
    void* first = source.take();
    void* second = source.take();
    source.giveBack(first);
    source.giveBack(second);
    EXPECT_EQ(source.take(), second);
    EXPECT_EQ(source.take(), first);
    // With nothing left to reuse, carving resumes right after the second block.
    EXPECT_EQ(static_cast<char*>(source.take()), static_cast<char*>(second) + kBlock);
}

} // namespace
