#pragma once

#include "platform/handle.h"

#include <cerrno>

namespace platform {

// No descriptor (-1) is no handle, and the other way round.
inline int descriptorOf(NativeHandle handle)
{
    return static_cast<int>(handle) - 1;
}

inline NativeHandle handleOf(int descriptor)
{
    return static_cast<NativeHandle>(descriptor + 1);
}

inline Handle adopt(int descriptor)
{
    return {handleOf(descriptor), Ownership::owned};
}

// Repeats a system call for as long as the host's signals interrupt it.
template <typename Call>
auto uninterrupted(Call call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// Waits for poll() events, without limit for a negative time. Answers those that came, 0 when the
// time has passed and -1 on failure.
int pollDescriptor(int descriptor, int events, int64_t timeoutMicroseconds);

} // namespace platform
