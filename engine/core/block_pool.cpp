#include "engine/core/block_pool.h"

#include "platform/thread.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Equal blocks on a lock-free stack. All zeros is the state in which every block is free, so an
// area needs neither constructor nor destructor and costs no memory until it is used.
template <size_t blockSize, size_t blockCount>
class TArea {
public:
    // Null when every block is in use.
    void* pop()
    {
        tHead seen = head.load(std::memory_order_acquire);
        while (seen.first != blockCount) {
            const tHead rest{successor(seen.first), static_cast<uint16_t>(seen.inUse + 1),
                             seen.sequence};
            if (head.compare_exchange_weak(seen, rest, std::memory_order_acquire))
                return blocks[seen.first];
        }
        return nullptr;
    }

    bool contains(const void* address) const { return offsetOf(address) < sizeof blocks; }

    // False when the address is not one of this area's.
    bool push(void* address)
    {
        const uintptr_t offset = offsetOf(address);
        if (offset >= sizeof blocks)
            return false;

        const auto index = static_cast<uint16_t>(offset / blockSize);
        tHead seen = head.load(std::memory_order_relaxed);
        tHead pushed;
        do {
            setSuccessor(index, seen.first);
            pushed = {index, static_cast<uint16_t>(seen.inUse - 1), seen.sequence + 1};
        } while (!head.compare_exchange_weak(seen, pushed, std::memory_order_release,
                                             std::memory_order_relaxed));
        return true;
    }

    size_t inUse() const { return head.load(std::memory_order_relaxed).inUse; }

private:
    struct alignas(8) tHead {
        uint16_t first;
        uint16_t inUse;
        // Counts pushes, so that a thread that was preempted in pop() notices when the first
        // block has been taken and returned meanwhile.
        uint32_t sequence;
    };
    static_assert(std::atomic<tHead>::is_always_lock_free);

    uintptr_t offsetOf(const void* address) const
    {
        return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(blocks);
    }

    uint16_t successor(uint16_t index) const
    {
        return static_cast<uint16_t>(index + 1 + skips[index].load(std::memory_order_relaxed));
    }

    void setSuccessor(uint16_t index, uint16_t next)
    {
        skips[index].store(static_cast<uint16_t>(next - index - 1), std::memory_order_relaxed);
    }

    std::atomic<tHead> head{};
    // For each free block, how many blocks lie between it and the next free one, modulo 2^16.
    std::atomic<uint16_t> skips[blockCount]{};
    alignas(16) std::byte blocks[blockCount][blockSize]{};
};

constinit TArea<TBlockPool::smallBlockSize, TBlockPool::smallBlockCount> smallArea;
constinit TArea<TBlockPool::largeBlockSize, TBlockPool::largeBlockCount> largeArea;

// Each thread keeps the small block that it has freed last, and takes it again first, with no
// atomic operation: a host that makes and frees a record for every call meets no other thread
// there. A spare counts as in use. The thread gives it back when it ends; in a module that is
// unloaded first, it goes with the area.
enum class Spare : uint8_t { unknown, kept, refused };
PLATFORM_FAST_THREAD_LOCAL constinit thread_local void* spare = nullptr;
PLATFORM_FAST_THREAD_LOCAL constinit thread_local Spare spareState = Spare::unknown;

void giveBackSpare(void*)
{
    spareState = Spare::refused;
    if (spare)
        smallArea.push(spare);
    spare = nullptr;
}

// Gone with the module's statics, after which no thread starts to keep a spare.
class TSpareHook {
public:
    static bool arm()
    {
        static TSpareHook hook;
        return !isGone.load(std::memory_order_relaxed) && hook.atEnd.arm(&spare);
    }
    ~TSpareHook() { isGone.store(true, std::memory_order_relaxed); }

private:
    TSpareHook() = default;

    static inline std::atomic<bool> isGone = false;
    platform::TThreadEndHook atEnd{giveBackSpare};
};

[[gnu::cold]] bool armSpare()
{
    spareState = TBlockPool::usesAreas && TSpareHook::arm() ? Spare::kept : Spare::refused;
    return spareState == Spare::kept;
}

bool keepsSpare()
{
    return spareState == Spare::kept || (spareState == Spare::unknown && armSpare());
}

} // namespace

TBlockPool::tBlock TBlockPool::alloc(uint64_t size)
{
    if (usesAreas && size <= smallBlockSize && spare) {
        const tBlock kept{spare, smallBlockSize};
        spare = nullptr;
        return kept;
    }
    if (usesAreas && size <= largeBlockSize) {
        const tBlock block = size <= smallBlockSize ? tBlock{smallArea.pop(), smallBlockSize}
                                                    : tBlock{largeArea.pop(), largeBlockSize};
        if (block.address)
            return block;
    }
    if (size > maxBlockSize)
        return {};

    const auto heapSize = std::max<size_t>(static_cast<size_t>(size), 1);
    void* address = std::malloc(heapSize);
    return {address, address ? heapSize : 0};
}

TBlockPool::tBlock TBlockPool::allocGrown(uint64_t size, size_t oldSize)
{
    const uint64_t generous = std::min<uint64_t>(uint64_t{oldSize} + oldSize / 2, maxBlockSize);
    if (generous > size) {
        if (const tBlock block = alloc(generous); block.address)
            return block;
    }
    return alloc(size);
}

TBlockPool::tBlock TBlockPool::resize(void* address, size_t usedSize, uint64_t size)
{
    const size_t areaBlockSize = smallArea.contains(address)   ? smallBlockSize
                                 : largeArea.contains(address) ? largeBlockSize
                                                               : 0;
    if (areaBlockSize > 0 && size <= areaBlockSize)
        return {address, areaBlockSize};
    if (areaBlockSize > 0) {
        const tBlock block = alloc(size);
        if (block.address) {
            std::memcpy(block.address, address, usedSize);
            free(address);
        }
        return block;
    }
    if (size > maxBlockSize)
        return {};

    const auto heapSize = std::max<size_t>(static_cast<size_t>(size), 1);
    void* resized = std::realloc(address, heapSize);
    return {resized, resized ? heapSize : 0};
}

namespace {

[[gnu::noinline]] void freeOtherwise(void* address)
{
    if (smallArea.contains(address) && keepsSpare()) {
        void* const previous = spare;
        spare = address;
        if (previous)
            smallArea.push(previous);
        return;
    }
    if (!smallArea.push(address) && !largeArea.push(address))
        std::free(address);
}

} // namespace

// The block freed last becomes the spare, so that it is also the first to be handed out again. A
// thread that has none keeps the block here, without saving registers for the other ways.
void TBlockPool::free(void* address)
{
    if (smallArea.contains(address) && spareState == Spare::kept && !spare) [[likely]] {
        spare = address;
        return;
    }
    freeOtherwise(address);
}

size_t TBlockPool::blocksInUse()
{
    return smallArea.inUse() + largeArea.inUse();
}
