#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace reelcast {

// The ring through which one thread hands pictures or sound blocks to another. The producer never
// waits for room: a queue of n slots holds the newest n - 1 entries. Buffers go round between the
// slots and the consumer, so a steady flow allocates nothing.
class CEncQueue {
public:
    class tEntry {
    public:
        std::span<const uint8_t> bytes() const { return {storage.get() + start, size}; }

        uint32_t width = 0; // Both are 0 for sound.
        uint32_t height = 0;

    private:
        friend class CEncQueue;

        // Where the bytes lie in `storage` depends on where the producer's bytes lay.
        std::unique_ptr<uint8_t[]> storage;
        size_t capacity = 0;
        size_t start = 0;
        size_t size = 0;
    };

    explicit CEncQueue(size_t capacity) : slots(capacity) {}

    // Copies `data` in. Answers false when the oldest entry had to go for it.
    bool push(std::span<const uint8_t> data, uint32_t width = 0, uint32_t height = 0);

    // Exchanges `entry` for the oldest one. Answers false when none arrives in time.
    bool pop(tEntry& entry, std::chrono::milliseconds timeout = {});

private:
    static void copy(std::span<const uint8_t> data, tEntry& slot);
    void dropOldest();

    std::mutex mutex;
    std::condition_variable dataReady;
    std::vector<tEntry> slots;
    size_t head = 0;
    size_t count = 0;
};

} // namespace reelcast
