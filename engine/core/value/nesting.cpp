#include "engine/core/value/nesting.h"

#include "platform/stack.h"

namespace {

// Enough for whatever the innermost level calls.
constexpr uintptr_t stackReserve = 32 * 1024;

thread_local int arrayDepth = 0;
thread_local int conversionDepth = 0;

} // namespace

TNesting::TNesting(int& depth, int limit)
    : depth(depth),
      allowed(++depth <= limit && platform::stackPosition() > platform::stackLimit() + stackReserve)
{}

TNesting TNesting::ofArrays()
{
    return {arrayDepth, TValue::maxNesting};
}

TNesting TNesting::ofConversions()
{
    return {conversionDepth, maxConversions};
}
