#include "platform/local_time.h"

#include <time.h>

namespace platform {

std::optional<std::tm> toLocalTime(int64_t instant)
{
    // The C runtime keeps this result for each thread.
    const std::tm* reading = _localtime64(&instant);
    return reading ? std::optional(*reading) : std::nullopt;
}

std::optional<int64_t> fromLocalTime(std::tm reading)
{
    const int64_t instant = _mktime64(&reading);
    return instant != -1 ? std::optional(instant) : std::nullopt;
}

} // namespace platform
