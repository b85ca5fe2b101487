#include "engine/core/io/event.h"

void tEventHandle::set()
{
    // Notified under the lock, since a waiter may destroy the event as soon as it is through.
    const std::lock_guard lock(mutex);
    signalled = true;
    changed.notify_all();
}

void tEventHandle::reset()
{
    const std::lock_guard lock(mutex);
    signalled = false;
}

bool tEventHandle::waitEvent(uint32_t timeoutMs)
{
    std::unique_lock lock(mutex);
    const auto isSet = [this] { return signalled; };
    if (timeoutMs == platform::waitForever)
        changed.wait(lock, isSet);
    else if (!changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
        return false;
    signalled = kind == Reset::manual;
    return true;
}
