#include "platform/stack.h"

#include <windows.h>

namespace platform {
namespace {

uintptr_t stackTop()
{
    // GCC takes the read through the segment register for one near the null pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    return reinterpret_cast<uintptr_t>(reinterpret_cast<NT_TIB*>(NtCurrentTeb())->StackBase);
#pragma GCC diagnostic pop
}

} // namespace

uintptr_t stackLimit()
{
    // The system keeps the last pages for itself, to report an overflow with.
    constexpr uintptr_t guardRoom = 32 * 1024;

    // Remembered by the top of the stack, which changes when the host switches fibers.
    thread_local uintptr_t top = 0;
    thread_local uintptr_t bottom = 0;

    const uintptr_t currentTop = stackTop();
    if (top != currentTop) {
        MEMORY_BASIC_INFORMATION region{};
        VirtualQuery(reinterpret_cast<void*>(currentTop - 1), &region, sizeof region);
        top = currentTop;
        bottom = reinterpret_cast<uintptr_t>(region.AllocationBase);
    }
    const uintptr_t position = stackPosition();
    return bottom != 0 && position > bottom && position <= top ? bottom + guardRoom : 0;
}

} // namespace platform
