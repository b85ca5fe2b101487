#include "platform/stack.h"
#include "platform/thread.h"

#include <pthread.h>

namespace platform {
namespace {

struct StackRange {
    uintptr_t low = 0;
    uintptr_t high = 0;
};

StackRange ownStack()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return {};
    void* address = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);

    const auto low = reinterpret_cast<uintptr_t>(address);
    return {low, low + size};
}

} // namespace

uintptr_t stackLimit()
{
    PLATFORM_FAST_THREAD_LOCAL thread_local const StackRange stack = ownStack();
    const uintptr_t position = stackPosition();
    return position > stack.low && position <= stack.high ? stack.low : 0;
}

} // namespace platform
