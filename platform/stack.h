#pragma once

#include <cstdint>

namespace platform {

// The lowest address that the calling thread's stack may grow to, or 0 when the host runs us on a
// stack that the system does not know. Cheap after a thread's first call.
uintptr_t stackLimit();

// How far the stack has grown. The address of a local would not do: AddressSanitizer may keep
// those elsewhere.
[[gnu::always_inline]] inline uintptr_t stackPosition()
{
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

} // namespace platform
