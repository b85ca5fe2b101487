#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace platform {

// What the local clock reads at an instant, given in seconds since 1970 UTC.
std::optional<std::tm> toLocalTime(int64_t instant);

// The instant at which the local clock has this reading. A negative tm_isdst leaves it to the
// zone's rules whether daylight saving is in force.
std::optional<int64_t> fromLocalTime(std::tm reading);

} // namespace platform
