#include "platform/window_timer.h"

namespace platform {

// A host has no window here that could carry a timer.
bool WindowTimer::start()
{
    return false;
}

void WindowTimer::stop() {}

} // namespace platform
