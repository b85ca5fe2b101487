/*
 * Exercises the block pool with odd sizes, with more requests than an area holds, and from several
 * threads. With usesAreas set, requests are rounded up to fixed block sizes and counted; without
 * it they get their exact size and the count stays at zero, so many expectations have two forms.
 * Tests that watch for leaks note blocksInUse() first and compare with that at the end, which
 * works only if they free all they took.
 */
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(BlockPool, GrantsWholeAlignedBlocks)
{
    // One byte more than a block holds moves to the next size: 129 gets 512. 513 is too large for
    // both and gets just what it asked for. A request for nothing still yields a usable block.
    const std::pair<size_t, size_t> cases[] = {
        {0, 128}, {1, 128}, {128, 128}, {129, 512}, {513, 513}};
    for (const auto& [asked, granted] : cases) {
        const auto block = TBlockPool::alloc(asked);
        EXPECT_EQ(block.size, TBlockPool::usesAreas ? granted : std::max<size_t>(asked, 1));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.address) % (2 * sizeof(void*)), 0u);
        // Writes to the full granted size, not just the size asked for, since callers may use all
        // of it.
        std::memset(block.address, 0xFF, block.size);
        TBlockPool::free(block.address);
    }
}

TEST(BlockPool, RefusesSizesThatWouldWrap)
{
    // Cut to 32 bits, 2^32 + 8 would look like a request for 8 bytes, and the largest value wraps
    // to a small one as soon as anything is added to it.
    for (const uint64_t size : {1ull << 31, (1ull << 32) + 8, ~0ull}) {
        EXPECT_EQ(TBlockPool::alloc(size).address, nullptr);
        EXPECT_EQ(TBlockPool::allocGrown(size, 100).address, nullptr);
    }
}

TEST(BlockPool, TurnsToTheHeapWhenAnAreaIsUsedUp)
{
    const size_t before = TBlockPool::blocksInUse();
    std::vector<void*> blocks;
    // Ten requests more than the area has blocks, so at least ten must come from elsewhere.
    for (size_t i = 0; i < TBlockPool::smallBlockCount + 10; ++i) {
        const auto block = TBlockPool::alloc(40);
        ASSERT_NE(block.address, nullptr);
        ASSERT_LE(block.size, TBlockPool::smallBlockSize);
        blocks.push_back(block.address);
    }
    // A set drops duplicates, so equal sizes mean that no address was given out twice.
    EXPECT_EQ(std::set(blocks.begin(), blocks.end()).size(), blocks.size());
    // Blocks from the heap are not part of the count.
    EXPECT_EQ(TBlockPool::blocksInUse(), TBlockPool::usesAreas ? TBlockPool::smallBlockCount : 0);

    if (TBlockPool::usesAreas) {
        // A block goes back where it came from, and the one freed last is handed out first.
        TBlockPool::free(blocks.back());
        // The last block came from the heap, so freeing it leaves the count as it was.
        blocks.pop_back();
        EXPECT_EQ(TBlockPool::blocksInUse(), TBlockPool::smallBlockCount);
        TBlockPool::free(blocks[0]);
        TBlockPool::free(blocks[1]);
        EXPECT_EQ(TBlockPool::alloc(1).address, blocks[1]);
        // blocks[1] was freed and taken again, while blocks[0] is still free. Dropping the first
        // entry keeps the loop below from freeing it twice.
        blocks.erase(blocks.begin());
    }
    for (void* block : blocks)
        TBlockPool::free(block);
    EXPECT_EQ(TBlockPool::blocksInUse(), before);
}

TEST(BlockPool, NeverGivesOneBlockToTwoThreads)
{
    const size_t before = TBlockPool::blocksInUse();
    const auto work = [](uint8_t mark) {
        constexpr size_t size = 16;
        for (int round = 0; round < 20'000; ++round) {
            // Holding three blocks at once keeps the threads' requests overlapping and makes the
            // pool go deeper than the block freed last.
            uint8_t* held[3];
            for (uint8_t*& block : held) {
                block = static_cast<uint8_t*>(TBlockPool::alloc(size).address);
                std::memset(block, mark, size);
            }
            for (uint8_t* block : held) {
                // The marks differ by thread, so a foreign byte in here means that another thread
                // was given the same block.
                ASSERT_EQ(std::count(block, block + size, mark), ptrdiff_t{size});
                TBlockPool::free(block);
            }
        }
    };

    std::vector<std::jthread> threads;
    for (uint8_t mark = 1; mark <= 4; ++mark)
        threads.emplace_back(work, mark);
    // Destroying a jthread joins it, so the count below is read after all four have ended.
    threads.clear();
    EXPECT_EQ(TBlockPool::blocksInUse(), before);
}

// A block may be freed on another thread than took it, which keeps it for its own next request
// and gives it back when it ends.
TEST(BlockPool, TakesBackTheBlocksOfAThreadThatEnds)
{
    const size_t before = TBlockPool::blocksInUse();
    std::vector<void*> blocks;
    // This thread is joined before the next one starts, so the vector needs no lock.
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            blocks.push_back(TBlockPool::alloc(16).address);
    }).join();
    std::thread([&] {
        for (void* block : blocks)
            TBlockPool::free(block);
        // The block freed last is the first to be handed out again, here on a thread that did not
        // take it originally.
        void* const again = TBlockPool::alloc(16).address;
        if (TBlockPool::usesAreas) {
            EXPECT_EQ(again, blocks.back());
        }
        TBlockPool::free(again);
    }).join();
    EXPECT_EQ(TBlockPool::blocksInUse(), before);
}

} // namespace
