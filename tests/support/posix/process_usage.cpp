#include "tests/support/process_usage.h"

#include <filesystem>
#include <malloc.h>

// A sanitizer brings its own heap.
extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace support {
namespace {

int entriesOf(const char* folder)
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

} // namespace

int64_t heapBytes()
{
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

int openHandles()
{
    return entriesOf("/proc/self/fd");
}

int runningThreads()
{
    return entriesOf("/proc/self/task");
}

} // namespace support
