#pragma once

#include <cstdint>
#include <functional>

// Both count what the work does on its own thread, in whichever module. They throw if they fail to
// notice a known case.
namespace bench {

// Calls of the C library's allocating functions, which `new` uses too.
int64_t countAllocations(const std::function<void()>& work);

// In bytes of the C library's heap that the work has been handed, as malloc_usable_size() counts
// them: what it still holds once `settle` has run, and the most that it held meanwhile.
struct tHeapUse {
    int64_t held;
    int64_t peak;
};
tHeapUse measureHeapUse(const std::function<void()>& work,
                        const std::function<void()>& settle = {});

// The work is done by a traced copy of this process, and leaves no mark on this one.
int64_t countSystemCalls(const std::function<void()>& work);

} // namespace bench
