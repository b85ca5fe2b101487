#pragma once

#include "engine/core/sanitizer.h"
#include "platform/thread.h"

#include <cstddef>
#include <cstdint>

// The allocator behind strings, buffers and arrays. Small requests are served from two fixed areas
// of equal blocks, all others from the heap. Any thread may call it at any time, static
// constructors and destructors included, and it takes no lock of its own. Each module has a pool
// to itself: a block goes back to the module that it came from.
class TBlockPool {
public:
    static constexpr size_t smallBlockSize = 128;
    static constexpr size_t smallBlockCount = 2048;
    static constexpr size_t largeBlockSize = 512;
    static constexpr size_t largeBlockCount = 256;
    static constexpr size_t maxBlockSize = INT32_MAX;

    // Under AddressSanitizer every block comes from the heap, where its misuse shows.
    static constexpr bool usesAreas = !underAddressSanitizer;

    struct tBlock {
        void* address = nullptr;
        // At least what was asked for, and all of it may be used.
        size_t size = 0;
    };

    // An uninitialised block, aligned like one from malloc. Its address is null when the size is
    // above maxBlockSize or memory has run out.
    [[nodiscard]] static tBlock alloc(uint64_t size);
    // The small block that the thread has freed last, which alloc() would hand out first, or null.
    // It takes a few instructions inline, for a caller that makes and frees a record at a high
    // rate.
    [[nodiscard]] static void* takeSpare()
    {
        void* const kept = spare;
        spare = nullptr;
        return kept;
    }
    // A block for something that has outgrown its old one of `oldSize` bytes. It has room to spare
    // where that can be had, so that repeated growth takes amortised constant time.
    [[nodiscard]] static tBlock allocGrown(uint64_t size, size_t oldSize);
    // Gives a block of this pool another size, keeping its first `usedSize` bytes. A block from the
    // heap stays there, and may keep its place. The address is null when memory has run out, and
    // the old block is as it was; otherwise the old block is gone.
    [[nodiscard]] static tBlock resize(void* address, size_t usedSize, uint64_t size);
    // Accepts null.
    static void free(void* address) noexcept;

    // How many blocks of the two areas are handed out at the moment. Each thread keeps the small
    // block that it has freed last for its next request, until it ends, and that one counts too.
    static size_t blocksInUse();

private:
    [[gnu::noinline]] static void freeOtherwise(void* address);

    // Null in a module whose blocks all come from the heap.
    PLATFORM_FAST_THREAD_LOCAL static constinit thread_local void* spare;
};
