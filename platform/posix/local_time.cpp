#include "platform/local_time.h"

#include <time.h>

namespace platform {

std::optional<std::tm> toLocalTime(int64_t instant)
{
    // Unlike mktime, localtime_r need not notice that the zone has changed.
    tzset();
    const time_t seconds = instant;
    std::tm reading;
    return localtime_r(&seconds, &reading) ? std::optional(reading) : std::nullopt;
}

std::optional<int64_t> fromLocalTime(std::tm reading)
{
    const int64_t instant = mktime(&reading);
    return instant != -1 ? std::optional(instant) : std::nullopt;
}

} // namespace platform
