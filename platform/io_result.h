#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Time limits are in milliseconds; this one never passes.
inline constexpr uint32_t waitForever = 0xFFFFFFFF;

// The same limit for the waits that count microseconds, where a negative one never passes.
constexpr int64_t toMicroseconds(uint32_t timeoutMs)
{
    return timeoutMs == waitForever ? -1 : int64_t{timeoutMs} * 1000;
}

enum class IoStatus { done, failed, timedOut };

struct IoResult {
    IoStatus status = IoStatus::failed;
    size_t count = 0;

    bool done() const { return status == IoStatus::done; }
};

// Whether a holder closes the system object that it is given.
enum class Ownership { borrowed, owned };

} // namespace platform
