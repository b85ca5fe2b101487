#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dialbox {

// Advances a cycle counter and answers whether a period has passed, which it then takes off.
// Only one period is taken per call, so under long calls the counter runs ahead for good; it
// stops at its maximum, where it keeps firing.
constexpr bool periodElapsed(int32_t& counter, uint32_t cycles, int32_t period)
{
    constexpr int64_t maximum = std::numeric_limits<int32_t>::max();
    counter = static_cast<int32_t>(std::min(int64_t{counter} + cycles, maximum));
    if (counter < period)
        return false;
    counter -= period;
    return true;
}

} // namespace dialbox
