#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace support {

// How long a test waits for something that is bound to happen, even on a loaded machine.
inline constexpr uint32_t patienceMs = 30'000;

// Asks until the condition holds; false when the time passes first.
template <typename Condition>
[[nodiscard]] bool waitUntil(Condition condition, uint32_t timeoutMs = patienceMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace support
