#pragma once

#include "platform/io_result.h"

#include <algorithm>
#include <chrono>

// The time limit of one call, counted from the call's start, for a call that may have to wait
// several times: after a wake-up that brought it nothing, it waits only for what is left.
class TTimeLimit {
public:
    using Clock = std::chrono::steady_clock;

    explicit TTimeLimit(uint32_t timeoutMs)
        : endless(timeoutMs == platform::waitForever),
          end(Clock::now() + std::chrono::milliseconds(endless ? 0 : timeoutMs))
    {}

    bool isEndless() const { return endless; }
    bool hasPassed() const { return !endless && Clock::now() >= end; }

    // In milliseconds, rounded up so that a wait never ends before the limit: platform::waitForever
    // without a limit, 0 once it has passed.
    uint32_t remainingMs() const
    {
        if (endless)
            return platform::waitForever;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        return static_cast<uint32_t>(std::max<int64_t>(left.count(), 0));
    }

private:
    bool endless;
    Clock::time_point end;
};
