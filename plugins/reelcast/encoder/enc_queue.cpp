#include "plugins/reelcast/encoder/enc_queue.h"

#include <cstring>

namespace reelcast {
namespace {

// Waking a thread costs the producer twice as much as copying a picture. So a waiting consumer
// looks for itself this often, and is woken only once entries begin to pile up.
constexpr std::chrono::milliseconds lookInterval(2);

// A processor tells whether a load depends on an earlier store by the low 12 bits of their
// addresses, and the C library's copy picks its method by the same bits.
constexpr uintptr_t aliasingPeriod = 4096;
constexpr uintptr_t cacheLine = 64;
constexpr size_t placementRoom = aliasingPeriod + cacheLine;

} // namespace

bool CEncQueue::push(std::span<const uint8_t> data, uint32_t width, uint32_t height)
{
    const std::lock_guard lock(mutex);
    tEntry& slot = slots[(head + count) % slots.size()];
    copy(data, slot);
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

// A copy too close to the source's place in its page can take four times as long: the
// processor holds loads back for stores that seem to touch the same bytes, and the C library then
// copies in a slower way. Where the host keeps its picture is up to the host, so the copy starts on
// the first cache line from half a page beyond that place.
void CEncQueue::copy(std::span<const uint8_t> data, tEntry& slot)
{
    if (slot.capacity < data.size() + placementRoom) {
        slot.storage = std::make_unique_for_overwrite<uint8_t[]>(data.size() + placementRoom);
        slot.capacity = data.size() + placementRoom;
    }
    const auto base = reinterpret_cast<uintptr_t>(slot.storage.get());
    const auto source = reinterpret_cast<uintptr_t>(data.data());
    size_t start = (source + aliasingPeriod / 2 - base) % aliasingPeriod;
    start += (cacheLine - (base + start) % cacheLine) % cacheLine;

    if (!data.empty())
        std::memcpy(slot.storage.get() + start, data.data(), data.size());
    slot.start = start;
    slot.size = data.size();
}

void CEncQueue::dropOldest()
{
    // Starting over at the first slot keeps the buffers in use few, and so in the cache.
    head = --count == 0 ? 0 : (head + 1) % slots.size();
}

} // namespace reelcast
