#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace Korvane {

// Keeps the memory of a class's last few instances for its next ones. The blocks are those of the
// global operator new, and all of one size. Any thread may use it.
class TInstancePool {
public:
    static constexpr size_t capacity = 8;

    ~TInstancePool() { close(); }

    // The block that was given last, or else a new one.
    void* take(size_t size);
    void give(void* block);
    // Frees the blocks, and keeps none from now on.
    void close();

private:
    std::mutex mutex;
    std::array<void*, capacity> blocks = {};
    size_t count = 0;
    bool isOpen = true;
};

} // namespace Korvane
