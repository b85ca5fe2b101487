#include "engine/system/native/instance_pool.h"

#include "engine/core/block_pool.h"

namespace Korvane {

void* TInstancePool::take(size_t size)
{
    const std::lock_guard lock(mutex);
    return count > 0 ? blocks[--count] : ::operator new(size);
}

void TInstancePool::give(void* block)
{
    const std::lock_guard lock(mutex);
    // Like the block pool, it steps aside where it would hide the use of a dead object.
    if (TBlockPool::usesAreas && isOpen && count < capacity)
        blocks[count++] = block;
    else
        ::operator delete(block);
}

void TInstancePool::close()
{
    const std::lock_guard lock(mutex);
    isOpen = false;
    while (count > 0)
        ::operator delete(blocks[--count]);
}

} // namespace Korvane
