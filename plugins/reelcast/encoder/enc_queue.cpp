#include "plugins/reelcast/encoder/enc_queue.h"

namespace reelcast {
namespace {

// Waking a thread costs the producer twice as much as copying a picture. So a waiting consumer
// looks for itself this often, and is woken only once entries begin to pile up.
constexpr std::chrono::milliseconds lookInterval(2);

} // namespace

bool CEncQueue::push(std::span<const uint8_t> data, uint32_t width, uint32_t height)
{
    const std::lock_guard lock(mutex);
    tEntry& slot = slots[(head + count) % slots.size()];
    slot.data.assign(data.begin(), data.end());
    slot.width = width;
    slot.height = height;

    if (++count == slots.size()) {
        dropOldest();
        return false;
    }
    if (count > 1)
        dataReady.notify_one();
    return true;
}

bool CEncQueue::pop(tEntry& entry, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex);
    while (count == 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        dataReady.wait_for(lock, lookInterval);
    }
    std::swap(entry, slots[head]);
    dropOldest();
    return true;
}

void CEncQueue::dropOldest()
{
    // Starting over at the first slot keeps the buffers in use few, and so in the cache.
    head = --count == 0 ? 0 : (head + 1) % slots.size();
}

} // namespace reelcast
