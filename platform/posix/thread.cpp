#include "platform/thread.h"

#include <linux/membarrier.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

long membarrier(int command)
{
    return syscall(SYS_membarrier, command, 0U, 0);
}

// The expedited kind interrupts only the processors that run a thread of ours, and has to be
// registered for first.
bool registerBarrier()
{
    const long supported = membarrier(MEMBARRIER_CMD_QUERY);
    return supported > 0 && (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
           membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}

} // namespace

bool hasProcessBarrier()
{
    static const bool registered = registerBarrier();
    return registered;
}

bool processBarrier()
{
    return hasProcessBarrier() && membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
}

TThreadEndHook::TThreadEndHook(void (*atEnd)(void* value))
{
    pthread_key_t created{};
    isValid = pthread_key_create(&created, atEnd) == 0;
    key = created;
}

TThreadEndHook::~TThreadEndHook()
{
    if (isValid)
        pthread_key_delete(static_cast<pthread_key_t>(key));
}

bool TThreadEndHook::arm(void* value)
{
    return isValid && pthread_setspecific(static_cast<pthread_key_t>(key), value) == 0;
}

} // namespace platform
