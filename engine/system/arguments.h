#pragma once

#include "engine/core/value/value.h"
#include "platform/io_result.h"

// How the system classes read their arguments, which arrive as one value, and state outcomes.
namespace Korvane {

inline bool hasTwoArguments(const TValue& arguments)
{
    return arguments.isArray() && arguments.count() >= 2;
}

// Undef if there is no such argument.
inline TValue argumentAt(const TValue& arguments, uint32_t index)
{
    if (!arguments.isArray())
        return index == 0 ? arguments : TValue();
    return index < arguments.asArray().count() ? arguments.asArray()[index].value : TValue();
}

// A list that begins with undef stands for its own first argument, so read(undef, 5) reads 0 bytes.
inline TValue firstArgument(const TValue& arguments)
{
    const TValue first = argumentAt(arguments, 0);
    return first.isDefined() ? first : arguments;
}

// In milliseconds. There is no limit if the argument is missing or -1.
inline uint32_t timeoutAt(const TValue& arguments, uint32_t index)
{
    const TValue timeout = argumentAt(arguments, index);
    return timeout.isDefined() ? static_cast<uint32_t>(timeout.toInt()) : platform::waitForever;
}

// True, false, or undef when the time has passed.
inline TValue outcomeOf(platform::IoStatus status)
{
    if (status == platform::IoStatus::timedOut)
        return {};
    return status == platform::IoStatus::done;
}

} // namespace Korvane
