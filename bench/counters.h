#pragma once

#include <cstdint>
#include <functional>

// Both count what the work does on its own thread, in whichever module. They throw if they fail to
// notice a known case.
namespace bench {

// Calls of the C library's allocating functions, which `new` uses too.
int64_t countAllocations(const std::function<void()>& work);

// The work is done by a traced copy of this process, and leaves no mark on this one.
int64_t countSystemCalls(const std::function<void()>& work);

} // namespace bench
