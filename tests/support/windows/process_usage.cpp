#include "tests/support/process_usage.h"

#include <span>
#include <windows.h>

#include <tlhelp32.h>

namespace support {

int64_t heapBytes()
{
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(std::size(heaps), heaps);
    int64_t bytes = 0;
    for (const HANDLE heap : std::span(heaps, count <= std::size(heaps) ? count : 0)) {
        HeapLock(heap);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return bytes;
}

// Wine's GetProcessHandleCount always answers 0. Handles are small multiples of 4, and the lowest
// free one is given out first.
int openHandles()
{
    constexpr uintptr_t step = 4;
    constexpr uintptr_t highest = 0x2000;
    int count = 0;
    for (uintptr_t handle = step; handle <= highest; handle += step) {
        DWORD flags;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags) != 0;
    }
    return count;
}

int runningThreads()
{
    const HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    int count = 0;
    for (BOOL found = Thread32First(all, &thread); found; found = Thread32Next(all, &thread))
        count += thread.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(all);
    return count;
}

} // namespace support
