#include "platform/thread.h"

namespace platform {

// The system's call for it is not done alike by everything that runs our Windows builds, so the
// threads that need one pay for a barrier of their own.
bool hasProcessBarrier()
{
    return false;
}

bool processBarrier()
{
    return false;
}

// The fibre storage's callbacks would do it, but whether the system calls them for other threads
// when the index is freed, as a module that is unloaded frees it, is not the same everywhere that
// our builds run.
TThreadEndHook::TThreadEndHook(void (*)(void*)) {}

TThreadEndHook::~TThreadEndHook() = default;

bool TThreadEndHook::arm(void*)
{
    return false;
}

} // namespace platform
